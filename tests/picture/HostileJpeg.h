// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: turns a small valid JPEG into the hostile files the reader must
// bound -- size claims, repeated scans, padding, stray bytes -- by marker
// surgery, so no large file is ever stored. Shared by the tests, the hostile-file
// benchmark and the fuzzer's seed maker.
#pragma once

#include <QByteArray>
#include <QList>

// The SOFn segment's declared size set to width x height.
QByteArray ForgeSize(QByteArray jpeg, int width, int height);
// The last scan (its SOS segment and entropy-coded data) repeated until the file
// has `scans` scans (fewer are never removed).
QByteArray RepeatLastScan(const QByteArray& jpeg, int scans);
// The first scan (its SOS segment and entropy-coded data) written `times` times
// in a row, before whatever followed it.
QByteArray RepeatFirstScan(const QByteArray& jpeg, int times);
// `count` bytes of `fill` added to the first scan's entropy-coded data.
QByteArray PadFirstScan(const QByteArray& jpeg, qsizetype count, char fill);
// `count` bytes of `fill` inserted just before the final end marker: inside the
// last scan's entropy-coded data.
QByteArray PadBeforeEnd(const QByteArray& jpeg, qsizetype count, char fill);
// `stray` inserted after the APP0 segment that follows SOI.
QByteArray InsertAfterApp0(const QByteArray& jpeg, const QByteArray& stray);
// The number of SOS markers outside entropy-coded data.
int CountScans(const QByteArray& jpeg);
