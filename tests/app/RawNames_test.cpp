// SPDX-License-Identifier: GPL-3.0-or-later
// Every name on disk is reachable, whatever its bytes: for each name of the
// table a folder of that name holding a picture of that name is listed with
// its readable text, shows its picture under its readable caption, is
// entered, and is listed again at the next start; the picture also opens as
// the program's argument, as a path and as a file:// address.
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "WindowFixture.h"
#include "components/DirectoryEnum.h"
#include "components/HostNames.h"
#include "components/NameCases.h"
#include "components/OpenPath.h"
#include "components/PictureBox.h"
#include "components/PlainToolTip.h"
#include "components/Settings.h"

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

QString U(const char16_t* text) { return QString::fromUtf16(text); }

class RawNamesTest : public WindowFixture {
 protected:
  void TearDown() override {
    WindowFixture::TearDown();
    // The names are beyond QDir's reach, so the tree goes by its bytes.
    const QByteArray root = HostNames::ToBytes(m_Root.path());
    for (const NameCase& c : NameCases()) {
      ::nftw((root + '/' + c.bytes).constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
  }

  // root/<name>/<name>.jpg and root/<name>/inner, made through the bytes.
  void MakeTree(const QByteArray& name) {
    const QByteArray folder = HostNames::ToBytes(m_Root.path()) + '/' + name;
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0) << folder.toStdString();
    ASSERT_EQ(::mkdir((folder + "/inner").constData(), 0755), 0);
    // The picture is written under a plain name and renamed to its own.
    support::WriteJpeg(Host("plain.jpg"), 64, 48, QColor(200, 60, 30));
    ASSERT_EQ(::rename(HostNames::ToBytes(Host("plain.jpg")).constData(),
                       (folder + '/' + name + ".jpg").constData()),
              0);
  }

  // The "Path" the settings file holds, read from a copy of it: the process keeps what it
  // wrote to the file itself, and would hand that back unread.
  QString SavedPathOnDisk() {
    const QString copy = m_Config.filePath(QStringLiteral("copy%1.conf").arg(++m_Copies));
    EXPECT_TRUE(QFile::copy(SettingsFile(), copy));
    const QSettings settings(copy, QSettings::NativeFormat);
    return NormalisePath(settings.value(QStringLiteral("Path")), QString());
  }

  QString MenuText(int index) {
    const QList<QAction*> actions = Window().Sequence().ListMenu()->actions();
    QString text = actions.value(index) ? actions.value(index)->text() : QString();
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
  }

  void ExpectPictureShown(const QString& name) {
    EXPECT_EQ(Window().Sequence().Files()->FileName(), name + ".jpg");
    EXPECT_EQ(Window().Display().Image()->size(), QSize(64, 48));
  }

  int m_Copies = 0;
};

TEST_F(RawNamesTest, EachNameIsListedShownOpenedEnteredAndRestored) {
  for (const NameCase& c : NameCases()) MakeTree(c.bytes);
  StartWindow();
  Window().winId();  // the caption as the window system gets it

  for (const NameCase& c : NameCases()) {
    SCOPED_TRACE(c.label);
    const QString name = HostNames::FromBytes(c.bytes);
    const QString key = Key("") + '\\' + HostNames::KeyPart(name);
    Window().ListFolder(Key(""), QString());

    // Listed under its readable text, keyed by its bytes.
    QListWidgetItem* item = PaneItem(U(c.shown));
    ASSERT_NE(item, nullptr) << PaneTexts().join('|').toStdString();
    EXPECT_EQ(FolderPane::Key(item), key);
    EXPECT_EQ(item->toolTip(), PlainToolTip(U(c.shown)));

    // Clicked: its picture, the caption, the path panel, the List menu.
    ClickItem(U(c.shown));
    ExpectPictureShown(name);
    EXPECT_EQ(Window().windowHandle()->title(), U(c.shownJpg));
    EXPECT_EQ(Window().Folders().PathPanel()->text(), U(u"C:\\") + U(c.shown));
    EXPECT_EQ(MenuText(1), U(c.shownJpg));

    // Entered: its own listing, which the next start lists again.
    Window().Folders().OpenFolderItem(PaneItem(U(c.shown)));
    EXPECT_EQ(Window().Folders().ListedPath(), key);
    EXPECT_EQ(PaneTexts(), QStringList({"..", "inner"}));
    CloseWindow();
    EXPECT_EQ(SavedPathOnDisk(), key) << ReadSettings().toStdString();
    StartWindow();
    EXPECT_EQ(Window().Folders().ListedPath(), key);
    EXPECT_EQ(PaneTexts(), QStringList({"..", "inner"}));

    // The argument, as the shell gives it and as a file manager's address.
    const QByteArray host = HostNames::ToBytes(Host(name + '/' + name + ".jpg"));
    for (const QByteArray& argument : {host, "file://" + host.toPercentEncoding("/"),
                                       "file://localhost" + host.toPercentEncoding("/")}) {
      SCOPED_TRACE(argument.toStdString());
      QString why;
      const QString path = HostPathOfArgument(argument, m_Root.path(), &why);
      ASSERT_FALSE(path.isEmpty()) << why.toStdString();
      const OpenTarget target = ResolveOpenPath(m_Drives.Map(), path, ProbeHostPath(path));
      ASSERT_TRUE(target.ok) << target.message.toStdString();
      EXPECT_TRUE(target.message.isEmpty()) << target.message.toStdString();
      Window().ListFolder(Key("") + "\\" + HostNames::KeyPart(name) + "\\inner", QString());
      Window().OpenPath(target);
      EXPECT_EQ(Window().Folders().ListedPath(), Key(""));
      EXPECT_EQ(FolderPane::Key(Window().Folders().Pane()->SelectedItem()), key);
      ExpectPictureShown(name);
    }

    // Dropped from a file manager, which sends the percent-encoded address.
    Window().ListFolder(Key("") + "\\" + HostNames::KeyPart(name) + "\\inner", QString());
    ASSERT_TRUE(DropUrls({QUrl::fromEncoded("file://" + host.toPercentEncoding("/"))}).entered);
    EXPECT_EQ(Window().Folders().ListedPath(), Key(""));
    ExpectPictureShown(name);
  }
}

TEST_F(RawNamesTest, NamesSortByHowTheyRead) {
  for (const NameCase& c : NameCases()) MakeTree(c.bytes);
  StartWindow();
  Window().ListFolder(Key(""), QString());
  QStringList texts = PaneTexts();
  ASSERT_EQ(texts.size(), qsizetype(NameCases().size()) + 1);
  EXPECT_EQ(texts.takeFirst(), "..");
  QStringList sorted = texts;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return DirNameLess(a, b); });
  EXPECT_EQ(texts, sorted);
}

}  // namespace
