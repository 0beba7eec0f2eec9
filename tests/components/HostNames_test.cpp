// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/HostNames.h"

#include <gtest/gtest.h>

#include "components/NameCases.h"

namespace {

QString U(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

// Every name of the table comes back to its own bytes, and reads as the table says.
TEST(HostNames, EachNameKeepsItsBytesAndReadsAsDecoded) {
  for (const NameCase& c : NameCases()) {
    SCOPED_TRACE(c.label);
    const QString text = HostNames::FromBytes(c.bytes);
    EXPECT_EQ(HostNames::ToBytes(text), c.bytes);
    EXPECT_EQ(HostNames::Readable(text), U(c.shown));
    EXPECT_EQ(HostNames::Readable(HostNames::FromBytes(c.bytes + ".jpg")), U(c.shownJpg));
    // As a part of a drive path the name never holds the separator, and comes back whole.
    const QString part = HostNames::KeyPart(text);
    EXPECT_FALSE(part.contains(QLatin1Char('\\')));
    EXPECT_EQ(HostNames::NameOfKeyPart(part), text);
    // The saved spelling of a path through it leads back to the same path.
    const QString key = QStringLiteral("C:\\") + part + QStringLiteral("\\x");
    EXPECT_EQ(HostNames::PathOfSavedText(HostNames::SavedPathText(key)), key);
    // The same beside a name that has the path spelled out byte by byte.
    const QString spelled = QStringLiteral("C:\\") + HostNames::KeyPart(QStringLiteral("a\\b")) +
                            QStringLiteral("\\") + part;
    EXPECT_EQ(HostNames::PathOfSavedText(HostNames::SavedPathText(spelled)), spelled);
  }
}

TEST(HostNames, TextFormIsExact) {
  // Valid UTF-8 is its text; each byte of an invalid sequence is an escape of its own, so a
  // cut sequence, an overlong form and an encoded surrogate all survive.
  const struct {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"plain", "plain"},
      {"\xe5\x86\x99", U(u"写")},
      {"\xe5\x86", QString(QChar(0xDCE5)) + QChar(0xDC86)},
      {"\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF)},
      {"\xed\xa0\x80", QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)},
      {"a\xff\xe5\x86\x99", QStringLiteral("a") + QChar(0xDCFF) + U(u"写")},
      {"\xf0\x9f\x98\x80", U(u"😀")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostNames::FromBytes(c.bytes), c.text) << c.bytes.toHex().toStdString();
    EXPECT_EQ(HostNames::ToBytes(c.text), c.bytes) << c.bytes.toHex().toStdString();
  }
  // Text that no bytes give names nothing, rather than another file.
  for (const QString& text :
       {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a") + QChar(0xDC5C),
        QString(QChar(0xD800)), QStringLiteral("x") + QChar(0xDC20)}) {
    EXPECT_TRUE(HostNames::ToBytes(text).isNull()) << text.size();
  }
}

TEST(HostNames, PathsShowEachNameReadable) {
  const QString sjis = HostNames::FromBytes("\x8e\xca\x90\x5e");  // 写真
  const QString backslash = HostNames::KeyPart(QStringLiteral("a\\b"));
  EXPECT_EQ(HostNames::ReadableKey(QStringLiteral("C:\\") + sjis + "\\" + backslash),
            U(u"C:\\写真\\a\\b"));
  EXPECT_EQ(HostNames::ReadableKey(QStringLiteral("@")), QStringLiteral("@"));
  EXPECT_EQ(HostNames::ReadableHostPath(QStringLiteral("/home/") + sjis + "/x\ny"),
            U(u"/home/写真/x␊y"));
}

TEST(HostNames, SavedPathSpelling) {
  // Paths of UTF-8 names without "\" are written as ever, "%" included; the others with a
  // leading "%" and their bytes spelled out.
  const QString sjis = HostNames::FromBytes("\x8e\xca\x90\x5e");
  const struct {
    QString key;
    QString saved;
  } cases[] = {
      {"C:", "C:"},
      {"@", "@"},
      {U(u"C:\\写真\\100% a"), U(u"C:\\写真\\100% a")},
      {"C:\\a\nb", "C:\\a\nb"},
      {QStringLiteral("C:\\") + sjis + U(u"\\写"), U(u"%C:\\%8E%CA%90^\\写")},
      {QStringLiteral("D:\\") + HostNames::KeyPart(QStringLiteral("a\\b")) + "\\5%",
       "%D:\\a%5Cb\\5%25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostNames::SavedPathText(c.key), c.saved);
    EXPECT_EQ(HostNames::PathOfSavedText(c.saved), c.key);
  }
}

TEST(HostNames, FileUrls) {
  const struct {
    QByteArray url;
    QString host;  // empty: refused
  } cases[] = {
      {"file:///home/u/a%20b.jpg", "/home/u/a b.jpg"},
      {"file://localhost/home/u/a.jpg", "/home/u/a.jpg"},
      {"FILE://LocalHost/x", "/x"},
      {"file:/home/u/x.jpg", "/home/u/x.jpg"},
      {"file:///home/%E5%86%99.jpg", U(u"/home/写.jpg")},
      {"file:///home/%8E%CA%90%5E.jpg", HostNames::FromBytes("/home/\x8e\xca\x90\x5e.jpg")},
      {"file:///a%5Cb", "/a\\b"},
      {"file:///a%2Fb", "/a/b"},
      {"file:///a.jpg?x=1#frag", "/a.jpg"},
      {"file://localhost", "/"},
      {"file://otherhost/a.jpg", ""},
      {"file:relative.jpg", ""},
      {"file:///a%00b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    QString why;
    EXPECT_EQ(HostNames::HostPathOfFileUrl(c.url, &why), c.host);
    EXPECT_EQ(why.isEmpty(), !c.host.isEmpty());
  }
  EXPECT_TRUE(HostNames::IsFileUrl("File:x"));
  EXPECT_FALSE(HostNames::IsFileUrl("/file:x"));
  EXPECT_FALSE(HostNames::IsFileUrl("fil"));
}
