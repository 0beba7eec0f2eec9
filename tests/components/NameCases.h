// SPDX-License-Identifier: GPL-3.0-or-later
// Names as a Linux disk holds them, with the text each reads as: Shift_JIS
// from archives made on Japanese Windows, EUC-JP from old tar files, Latin-1,
// bytes that decode as nothing, and names with characters the viewer's own
// forms give a meaning (the path separator "\", control characters, markup,
// the caption's "[*]", an option's "-").
#pragma once

#include <QByteArray>
#include <vector>

struct NameCase {
  const char* label;
  QByteArray bytes;
  // How the name reads, alone and with ".jpg" after it.
  const char16_t* shown;
  const char16_t* shownJpg;
};

inline const std::vector<NameCase>& NameCases() {
  static const std::vector<NameCase> kCases = {
      {"Shift_JIS kana", "\x82\xb3\x82\xad\x82\xe7", u"さくら", u"さくら.jpg"},
      {"Shift_JIS kanji", "\x8e\xca\x90\x5e", u"写真", u"写真.jpg"},
      {"Shift_JIS 0x5C second bytes", "\x95\x5c\x83\x5c", u"表ソ", u"表ソ.jpg"},
      {"Shift_JIS half-width kana", "\xb6\xc5", u"ｶﾅ", u"ｶﾅ.jpg"},
      // EUC-JP decodes as code page 932 where it can (half-width kana), else not at all.
      {"EUC-JP kanji", "\xb4\xc1\xbb\xfa", u"\uFFFD\uFFFD\uFFFD\uFFFD",
       u"\uFFFD\uFFFD\uFFFD\uFFFD.jpg"},
      {"EUC-JP kana", "\xa4\xa2\xa4\xa4", u"､｢､､", u"､｢､､.jpg"},
      {"Latin-1", "caf\xe9", u"caf\uFFFD", u"caf\uFFFD.jpg"},
      {"invalid UTF-8", "bad\xff\xfe", u"bad\uFFFD\uFFFD", u"bad\uFFFD\uFFFD.jpg"},
      {"UTF-8", "\xe6\xa1\x9c", u"桜", u"桜.jpg"},
      // Characters beyond U+FFFF whose low surrogates fall among the escapes (D83D DC80) and on
      // the escaped "\\" (D800 DC5C): text, not escapes.
      {"UTF-8 U+1F480", "\xf0\x9f\x92\x80", u"\U0001F480", u"\U0001F480.jpg"},
      {"UTF-8 U+1005C", "\xf0\x90\x81\x9c", u"\U0001005C", u"\U0001005C.jpg"},
      {"backslash", "a\\b", u"a\\b", u"a\\b.jpg"},
      {"newline", "line\nbreak", u"line␊break", u"line␊break.jpg"},
      {"tab", "tab\there", u"tab␉here", u"tab␉here.jpg"},
      {"trailing space", "space ", u"space ", u"space .jpg"},
      {"leading dash", "-dash", u"-dash", u"-dash.jpg"},
      {"window-modified mark", "[*]", u"[*]", u"[*].jpg"},
      {"markup", "<b>bold", u"<b>bold", u"<b>bold.jpg"},
  };
  return kCases;
}
