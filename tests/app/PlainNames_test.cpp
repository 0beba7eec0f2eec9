// SPDX-License-Identifier: GPL-3.0-or-later
// Names from the disk are text wherever they reach the screen: a folder or
// file name that looks like markup, a window-title placeholder, an access
// key, an argument marker, a tab or a direction mark shows as written in the
// status bar, the folder pane's tool tips, the caption, the List menu and the
// about box.
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include "app/WindowFixture.h"
#include "components/AboutBox.h"
#include "components/HostNames.h"
#include "components/StatusBar.h"
#include "folders/FolderCommands.h"
#include "picture/PictureDisplay.h"
#include "sequence/SlideShow.h"

namespace {

// What a text shows when Qt decides by itself between plain and rich text,
// as it does for tool tips.
QString Shown(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  QTextDocument doc;
  doc.setHtml(text);
  return doc.toPlainText();
}

// What a menu item shows of its text: "&&" is a plain "&", a lone "&" marks
// an access key and a tab starts the shortcut column.
QString MenuShown(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
        ++i;
      else
        continue;
    }
    if (text[i] == QLatin1Char('\t')) break;
    shown += text[i];
  }
  return shown;
}

}  // namespace

class PlainNamesTest : public WindowFixture {};

TEST_F(PlainNamesTest, NamesShowAsWrittenEverywhere) {
  const QString names[] = {
      QStringLiteral("<b>bold"),
      QStringLiteral("<img src=root1.jpg width=40 height=14>"),
      QStringLiteral("<img width=100000 height=100000>"),
      QStringLiteral("x[*]y"),
      QStringLiteral("[*][*]z"),
      QStringLiteral("a&b"),
      QStringLiteral("%1 and %2"),
      QStringLiteral("tab\there"),
      QString(QChar(0x200F)) + QStringLiteral("rtl"),
  };
  MakeJpeg("root1.jpg");
  for (const QString& name : names) {
    MakeDir(name);
    MakeJpeg(name + "/" + name + ".jpg");
  }
  StartWindow();
  Window().winId();  // the caption as the window system gets it
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    Window().ListFolder(Key(""), QString());
    // What the user reads: the same text, a tab shown as its symbol.
    const QString read = HostNames::Readable(name);
    ClickItem(read);
    ASSERT_EQ(Window().Sequence().Files()->FileName(), name + ".jpg");
    const QString file = read + ".jpg";

    // Status bar: the path panel and its neighbours are plain labels.
    EXPECT_EQ(Window().Folders().PathPanel()->text(), Key(read));
    for (QLabel* panel : {static_cast<QLabel*>(Window().Folders().PathPanel()),
                          static_cast<QLabel*>(Window().Display().ScalePanel()),
                          static_cast<QLabel*>(Window().Slides().SlidePanel())}) {
      EXPECT_EQ(panel->textFormat(), Qt::PlainText) << panel->objectName().toStdString();
    }

    // Folder pane: the tool tip shows the name, and nothing in it is drawn
    // as a picture (the label Qt shows a tip in stays small).
    const QString tip = PaneItem(read)->toolTip();
    EXPECT_EQ(Shown(tip), read);
    QLabel tipLabel(tip);
    EXPECT_LT(tipLabel.sizeHint().width(), 2000);
    EXPECT_LT(tipLabel.sizeHint().height(), 200);

    // Caption, as the window system gets it.
    EXPECT_EQ(Window().windowHandle()->title(), file);

    // List menu: the file's item.
    QStringList shown;
    for (QAction* action : Window().Sequence().ListMenu()->actions()) {
      if (action->isVisible() && !action->isSeparator()) shown << MenuShown(action->text());
    }
    EXPECT_TRUE(shown.contains(file)) << shown.join('|').toStdString();
  }

  // About box: the program's name comes from its file name.
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      text = box->text();
      format = box->textFormat();
      box->accept();
    });
    poll.start(10);
    AboutBox::ShowAbout(&Window(), name);
    poll.stop();
    EXPECT_TRUE(text.startsWith(name));
    EXPECT_EQ(format, Qt::PlainText);
  }
}

// A path too long for the path panel is cut there and held whole in its tool
// tip, which shows it as written too.
TEST_F(PlainNamesTest, ThePathPanelsToolTipShowsThePathAsWritten) {
  const QString folder = QStringLiteral("a folder with a long name");
  const QString names[] = {QStringLiteral("<b>bold"),
                           QStringLiteral("<img width=100000 height=100000>")};
  for (const QString& name : names) MakeJpeg(folder + "/" + name + "/a.jpg");
  StartWindow();
  Window().setMinimumSize(0, 0);
  Window().resize(240, Window().height());
  QApplication::processEvents();
  Window().ListFolder(Key(folder), QString());
  StatusPanel* path = Window().Folders().PathPanel();
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ClickItem(name);
    ASSERT_EQ(path->text(), Key(folder + "/" + name));
    ASSERT_NE(path->ShownText(), path->text());
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), path->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(path, &help);
    EXPECT_EQ(Shown(path->toolTip()), path->text());
    QLabel tipLabel(path->toolTip());
    EXPECT_LT(tipLabel.sizeHint().width(), 2000);
  }
}
