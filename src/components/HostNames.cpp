// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostNames.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;       // escaped byte b is U+DC00 + b
constexpr char16_t kKeyBackslash = 0xDC5C;     // "\" inside a name, in a drive path
constexpr char16_t kReplacement = 0xFFFD;      // a byte that decodes as nothing
constexpr char16_t kControlPictures = 0x2400;  // U+2400 + c shows the control character c
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kNewlinePicture = 0x2424;

bool IsEscape(char16_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

// True when text[i] is a code unit of its own: not the low half of a surrogate pair, which
// may fall in the escapes' range (U+1F480 is D83D DC80) and is no escape.
bool Alone(QStringView text, qsizetype i) {
  return i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode()) ||
         !QChar::isLowSurrogate(text[i].unicode());
}

// True when text[i] is an escaped byte.
bool EscapeAt(QStringView text, qsizetype i) {
  return IsEscape(text[i].unicode()) && Alone(text, i);
}

// The length of the strict UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when none starts there.
qsizetype Utf8SequenceAt(const unsigned char* s, qsizetype n, qsizetype i) {
  const unsigned char c = s[i];
  if (c < 0x80) return 1;
  qsizetype len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (i + len > n) return 0;
  if (s[i + 1] < lo || s[i + 1] > hi) return 0;
  for (qsizetype k = 2; k < len; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) return 0;
  }
  return len;
}

bool IsValidUtf8(const unsigned char* s, qsizetype n) {
  for (qsizetype i = 0; i < n;) {
    const qsizetype len = Utf8SequenceAt(s, n, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// The name with every escaped byte shown as a replacement.
QString WithReplacements(QStringView name) {
  QString out = name.toString();
  for (qsizetype i = 0; i < out.size(); ++i) {
    if (EscapeAt(out, i)) out[i] = QChar(kReplacement);
  }
  return out;
}

// Control characters and line separators as visible symbols, so a name is
// always one line of plain characters.
void ShowControls(QString& text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20) {
      c = QChar(char16_t(kControlPictures + u));
    } else if (u == 0x7F) {
      c = QChar(kDeletePicture);
    } else if (u >= 0x80 && u <= 0x9F) {
      c = QChar(kReplacement);
    } else if (u == 0x2028 || u == 0x2029) {
      c = QChar(kNewlinePicture);
    }
  }
}

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

}  // namespace

namespace HostNames {

QString FromBytes(QByteArrayView bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  if (IsValidUtf8(s, n)) return QString::fromUtf8(bytes);
  QString out;
  out.reserve(n);
  for (qsizetype i = 0; i < n;) {
    const qsizetype len = Utf8SequenceAt(s, n, i);
    if (len == 0) {
      out += QChar(char16_t(kEscapeBase + s[i]));
      ++i;
    } else {
      out += QString::fromUtf8(bytes.sliced(i, len));
      i += len;
    }
  }
  return out;
}

QByteArray ToBytes(QStringView text) {
  bool plain = true;
  for (const QChar c : text) {
    if (c.isSurrogate() || c.unicode() == 0) {
      plain = false;
      break;
    }
  }
  if (plain) return text.toUtf8();
  QByteArray out;
  out.reserve(text.size() * 3);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == 0) return {};
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode())) return {};
      out += text.sliced(i, 2).toUtf8();
      ++i;
    } else if (IsEscape(c)) {
      out += char(c - kEscapeBase);
    } else if (QChar::isLowSurrogate(c)) {
      return {};  // no byte stands for it
    } else {
      out += text.sliced(i, 1).toUtf8();
    }
  }
  return out;
}

bool HasEscapes(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (EscapeAt(text, i)) return true;
  }
  return false;
}

QString Readable(const QString& name) {
  // One look decides: most names are plain text and come back shared, uncopied.
  bool escapes = false;
  bool controls = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) controls = true;
    if (IsEscape(u) && Alone(name, i)) escapes = true;
  }
  if (!escapes && !controls) return name;
  QString text = name;
  if (escapes) {
    // ICU's code page 932 (the Shift_JIS of Japanese Windows), which reports
    // a cut or foreign sequence as an error.
    QStringDecoder cp932("windows-31j", QStringConverter::Flag::Stateless);
    const QByteArray bytes = ToBytes(name);
    if (cp932.isValid() && !bytes.isNull()) text = cp932.decode(bytes);
    if (!cp932.isValid() || cp932.hasError() || bytes.isNull()) text = WithReplacements(name);
  }
  ShowControls(text);
  return text;
}

QString KeyPart(QStringView name) {
  QString part = name.toString();
  part.replace(QLatin1Char('\\'), QChar(kKeyBackslash));
  return part;
}

QString NameOfKeyPart(QStringView part) {
  QString name = part.toString();
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] == QChar(kKeyBackslash) && Alone(name, i)) name[i] = QLatin1Char('\\');
  }
  return name;
}

QString ReadableKey(const QString& key) {
  QStringList parts = key.split(QLatin1Char('\\'));
  for (qsizetype i = 1; i < parts.size(); ++i) parts[i] = Readable(NameOfKeyPart(parts[i]));
  if (!parts.isEmpty()) parts[0] = Readable(parts[0]);
  return parts.join(QLatin1Char('\\'));
}

QString ReadableHostPath(const QString& hostPath) {
  QStringList parts = hostPath.split(QLatin1Char('/'));
  for (QString& part : parts) part = Readable(part);
  return parts.join(QLatin1Char('/'));
}

QString SavedPathText(const QString& key) {
  bool plain = true;
  for (qsizetype i = 0; i < key.size(); ++i) {
    if ((IsEscape(key[i].unicode()) || key[i] == QChar(kKeyBackslash)) && Alone(key, i)) {
      plain = false;
      break;
    }
  }
  if (plain) return key;
  // A name that is not UTF-8 is spelled out byte by byte (its UTF-8-looking runs are no text
  // of it); in the other names only "\" and "%" are.
  QStringList parts = key.split(QLatin1Char('\\'));
  for (QString& part : parts) {
    const QString name = NameOfKeyPart(part);
    const bool bytewise = HasEscapes(name);
    QString spelled;
    const auto spell = [&spelled](unsigned char byte) {
      spelled += QStringLiteral("%%1").arg(int(byte), 2, 16, QLatin1Char('0')).toUpper();
    };
    if (bytewise) {
      for (const char byte : ToBytes(name)) {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 0x80 || b == '%' || b == '\\') {
          spell(b);
        } else {
          spelled += QLatin1Char(byte);
        }
      }
    } else {
      for (const QChar c : name) {
        if (c == QLatin1Char('%') || c == QLatin1Char('\\')) {
          spell(static_cast<unsigned char>(c.unicode()));
        } else {
          spelled += c;
        }
      }
    }
    part = spelled;
  }
  return QLatin1Char('%') + parts.join(QLatin1Char('\\'));
}

QString PathOfSavedText(const QString& text) {
  if (!text.startsWith(QLatin1Char('%'))) return text;
  // Each name goes back to its bytes and is read again from them, so the
  // result is the text form the listing itself gives for that name.
  const QStringList parts = text.mid(1).split(QLatin1Char('\\'));
  QStringList out;
  for (const QString& part : parts) {
    QByteArray bytes;
    for (qsizetype i = 0; i < part.size();) {
      if (part[i] != QLatin1Char('%')) {
        // Text up to the next "%" is taken whole: a character beyond U+FFFF
        // is two code units, which have no UTF-8 apart.
        qsizetype end = part.indexOf(QLatin1Char('%'), i);
        if (end < 0) end = part.size();
        bytes += QStringView(part).sliced(i, end - i).toUtf8();
        i = end;
        continue;
      }
      if (i + 2 >= part.size()) return {};
      const int high = HexDigit(part[i + 1]);
      const int low = HexDigit(part[i + 2]);
      if (high < 0 || low < 0) return {};
      const char byte = char(high * 16 + low);
      if (byte == '\0') return {};
      bytes += byte;
      i += 3;
    }
    out << KeyPart(FromBytes(bytes));
  }
  return out.join(QLatin1Char('\\'));
}

bool IsFileUrl(QByteArrayView argument) {
  return argument.size() >= 5 &&
         QByteArrayView(argument.data(), 5).compare("file:", Qt::CaseInsensitive) == 0;
}

QString HostPathOfFileUrl(QByteArrayView url, QString* why) {
  const auto fail = [why](const QString& text) {
    if (why) *why = text;
    return QString();
  };
  if (!IsFileUrl(url)) return fail(QStringLiteral("not a file:// address"));
  QByteArrayView rest = url.sliced(5);
  // The query and fragment of an address are no part of the file's name.
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') {
      rest = rest.first(i);
      break;
    }
  }
  QByteArrayView path = rest;
  if (rest.startsWith("//")) {
    const QByteArrayView afterSlashes = rest.sliced(2);
    const qsizetype slash = afterSlashes.indexOf('/');
    const QByteArrayView host = slash < 0 ? afterSlashes : afterSlashes.first(slash);
    if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0) {
      return fail(QStringLiteral("addresses of other machines cannot be opened"));
    }
    path = slash < 0 ? QByteArrayView("/") : afterSlashes.sliced(slash);
  }
  if (!path.startsWith('/')) return fail(QStringLiteral("the address names no absolute path"));
  const QByteArray bytes = QByteArray::fromPercentEncoding(path.toByteArray());
  if (bytes.contains('\0')) return fail(QStringLiteral("the address names no file"));
  return FromBytes(bytes);
}

}  // namespace HostNames
