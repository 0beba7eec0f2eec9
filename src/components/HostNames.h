// SPDX-License-Identifier: GPL-3.0-or-later
// HostNames: names on a Linux file system are bytes, not text. The viewer
// keeps every name (and every host path) in one reversible text form and
// turns it back into bytes through one function, so a name read from a
// folder always leads back to the same file:
// - Bytes that form UTF-8 are their characters; every other byte b is the
//   lone surrogate U+DC00 + b (U+DC80 to U+DCFF), which valid UTF-8 never
//   gives.
// - In the drive path form ("C:\a\b") a "\" inside a name is U+DC5C, so it
//   cannot split the name; the host form ("/a/b") keeps it as "\".
// What the user reads is another text: the name decoded for reading (UTF-8,
// else code page 932, else a replacement for each stray byte) with control
// characters drawn as visible symbols. It is never turned back into a path.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace HostNames {

// The text form of a name or host path given as bytes.
QString FromBytes(QByteArrayView bytes);

// The bytes a name or host path in text form stands for: the only way from
// the text form to a path handed to the system. Null when the text holds
// something no bytes give (a NUL, a surrogate that is no escape), so that
// nothing is named at all rather than another file.
QByteArray ToBytes(QStringView text);

// True when the text form holds an escaped byte (a name that is not UTF-8).
bool HasEscapes(QStringView text);

// A name as the user reads it: UTF-8 as it is, other bytes decoded as code
// page 932 (Shift_JIS) where they decode as such, else each stray byte as
// U+FFFD; control characters as their visible symbols (a tab as "␉", a
// newline as "␊").
QString Readable(const QString& name);

// A name as a part of a drive path ("\" becomes U+DC5C), and back.
QString KeyPart(QStringView name);
QString NameOfKeyPart(QStringView part);

// A drive path ("C:\a\b") or a host path ("/a/b") with each name readable.
QString ReadableKey(const QString& key);
QString ReadableHostPath(const QString& hostPath);

// The drive path as the "Path" setting holds it. A path whose names are all
// UTF-8 and hold no "\" is written as it is, as always. Any other is written
// with a leading "%" and each escaped byte (a byte that is not UTF-8, a "\"
// inside a name) and each "%" as "%" and two hex digits: a leading "%" is no
// drive path, so no value written before could mean anything else.
QString SavedPathText(const QString& key);
// The drive path a "Path" value stands for; null for a "%" value that is
// malformed or names a NUL. Text without a leading "%" comes back as it is.
QString PathOfSavedText(const QString& text);

// The host path that a file:// address names, in text form: percent escapes
// decoded to bytes, a host of "localhost" or none. Null (with `why` set)
// for another host or a malformed address.
QString HostPathOfFileUrl(QByteArrayView url, QString* why);
// True when the bytes begin with "file:" (any case), the addresses the
// argument and a drop may be.
bool IsFileUrl(QByteArrayView argument);

}  // namespace HostNames
