// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a user meets it: menus with their captions and shortcuts,
// the toolbar's buttons in their groups with tooltips, the status panels, the
// band bar, and the working elements nobody sees.
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include "WindowFixture.h"
#include "components/BandBar.h"
#include "components/PictureBox.h"
#include "folders/FolderCommands.h"
#include "picture/ImageView.h"
#include "picture/PictureDisplay.h"
#include "picture/PictureHolder.h"
#include "sequence/SlideShow.h"

using CompositionTest = WindowFixture;

namespace {

QStringList Captions(const std::vector<QAction*>& items) {
  QStringList out;
  for (QAction* a : items) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

}  // namespace

// The picture area's family is mapped to the faces that stand in for it by
// each window as it is made, not once per program: a window made after the
// mapping was dropped maps it again, and a second window adds no duplicates.
TEST_F(CompositionTest, EachWindowMapsTheGothicFamily) {
  const QString family = QStringLiteral("ＭＳ Ｐゴシック");
  // Qt keeps family names folded to lower case.
  const QStringList faces({"ipapgothic", "noto sans cjk jp", "ipagothic"});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QFont::removeSubstitutions(family);
    StartWindow();
    EXPECT_EQ(Window().Display().Frame()->font().family(), family);
    EXPECT_EQ(QFont::substitutes(family), faces);
    CloseWindow();
  }
  StartWindow();
  EXPECT_EQ(QFont::substitutes(family), faces);
}

TEST_F(CompositionTest, MenusCarryTheirCaptionsAndShortcuts) {
  StartWindow();
  QStringList heads;
  for (QAction* a : Window().menuBar()->actions()) heads << a->text();
  // The popup's head never shows in the menu bar.
  EXPECT_EQ(heads, QStringList({"フォルダ(&F)", "移動(&M)", "表示(&V)", "スライド(&S)", "一覧(&L)",
                                "ヘルプ(&H)"}));
  EXPECT_EQ(Window().Menus().Menu(MenuId::Popup)->title(), "ポップアップ");

  EXPECT_EQ(Captions(Window().Menus().Items(MenuId::Folder)),
            QStringList({"開く(&O)", "-", "上の階層へ移動", "-", "終了(&Q)"}));
  EXPECT_EQ(Captions(Window().Menus().Items(MenuId::Move)),
            QStringList({"戻る(&B)", "進む(&F)", "-", "先頭へ戻る", "最後へ進む"}));
  EXPECT_EQ(Captions(Window().Menus().Items(MenuId::View)),
            QStringList({"オリジナルのサイズ(&O)", "表示領域に合わせる(&A)", "倍率を指定(&S)", "-",
                         "ツールバー(&T)", "ページバー(&P)", "ステータスバー(&S)"}));
  EXPECT_EQ(Captions(Window().Menus().Items(MenuId::Slide)),
            QStringList({"開始/一時停止", "中止", "-", "繰返し", "表示間隔"}));
  EXPECT_EQ(Captions(Window().Sequence().ListItems()), QStringList({"(なし)"}));
  EXPECT_EQ(Captions(Window().Menus().Items(MenuId::Help)), QStringList({"バージョン情報(&A)"}));
  EXPECT_EQ(Captions(Window().Menus().Items(MenuId::Popup)),
            QStringList({"戻る", "進む", "-", "先頭へ戻る", "最後へ進む", "-", "オリジナルのサイズ",
                         "表示領域に合わせる", "倍率を指定"}));

  EXPECT_EQ(Window().Menus().Item(Command::Open)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(Window().Menus().Item(Command::Quit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(Window().Menus().Item(Command::Start)->shortcut(),
            QKeySequence(Qt::CTRL | Qt::Key_Insert));
  EXPECT_EQ(Window().Menus().Item(Command::Stop)->shortcut(),
            QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(Window().Menus().Item(Command::Open)->objectName(), "mnuF_0");
  EXPECT_EQ(Window().Menus().Items(MenuId::View)[3]->objectName(), "mnuV_3");
}

TEST_F(CompositionTest, ToolbarHasTwelveButtonsInFourGroups) {
  StartWindow();
  // Keys in order, "|" for the gaps between groups.
  QStringList layout;
  QStringList tooltips;
  for (QAction* a : Window().Menus().ToolBar()->actions()) {
    if (a->isSeparator()) {
      layout << "|";
      continue;
    }
    layout << a->property("key").toString();
    tooltips << a->toolTip();
    EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    QWidget* button = Window().Menus().ToolBar()->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible())
        << "hidden behind the overflow: " << a->objectName().toStdString();
  }
  EXPECT_EQ(layout, QStringList({"Up", "|", "Top", "Back", "Foward", "Bottom", "|", "Original",
                                 "Frame", "Scale", "|", "Start", "Stop", "Loop", "Time"}));
  EXPECT_EQ(tooltips,
            QStringList({"上の階層へ移動", "先頭へ移動", "戻る", "進む", "最後へ移動", "元のサイズ",
                         "表示領域に合わせる", "倍率を指定", "スライド開始/一時停止",
                         "スライド終了", "スライド繰返し", "スライド間隔"}));
  // The three view buttons form one group; Loop is a check button.
  QActionGroup* group = Window().Menus().Button(Command::Original)->actionGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isExclusive());
  EXPECT_EQ(group->actions(), QList<QAction*>({Window().Menus().Button(Command::Original),
                                               Window().Menus().Button(Command::Fit),
                                               Window().Menus().Button(Command::Scale)}));
  EXPECT_TRUE(Window().Menus().Button(Command::Loop)->isCheckable());
  EXPECT_EQ(Window().Menus().Button(Command::Loop)->actionGroup(), nullptr);
  EXPECT_FALSE(Window().Menus().Button(Command::Start)->isCheckable());
  EXPECT_EQ(Window().Menus().Button(Command::Forward)->property("key").toString(), "Foward");
}

TEST_F(CompositionTest, StatusBarAndBandBar) {
  StartWindow();
  StatusPanel* path = Window().Folders().PathPanel();
  StatusPanel* scale = Window().Display().ScalePanel();
  StatusPanel* slide = Window().Slides().SlidePanel();
  ASSERT_TRUE(path && scale && slide);
  EXPECT_EQ(path->Key(), "Path");
  EXPECT_EQ(scale->Key(), "Scale");
  EXPECT_EQ(slide->Key(), "Slide");
  EXPECT_TRUE(path->alignment() & Qt::AlignLeft);
  EXPECT_TRUE(slide->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(path->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(scale->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(slide->frameShadow(), QFrame::Raised);
  EXPECT_EQ(scale->width(), 53);
  EXPECT_EQ(slide->width(), 67);
  // The first panel takes the width the others leave.
  const int before = path->width();
  Window().resize(Window().width() + 100, Window().height());
  QApplication::processEvents();
  EXPECT_EQ(path->width(), before + 100);
  EXPECT_EQ(scale->width(), 53);

  QSlider* slider = Window().Display().ScaleSlider();
  EXPECT_EQ(slider->minimum(), 10);
  EXPECT_EQ(slider->maximum(), 500);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(slider->singleStep(), 1);
  EXPECT_EQ(slider->pageStep(), 10);
  EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
  QStringList labels;
  for (QLabel* l : Window().Band()->findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains("倍率"));
}

TEST_F(CompositionTest, InnerAreaPaneAndWorkingElements) {
  StartWindow();
  EXPECT_EQ(Window().Client()->size(), QSize(481, 396));
  EXPECT_EQ(Window().Folders().Pane()->width(), 111);
  EXPECT_EQ(Window().Status()->height(), 25);
  EXPECT_EQ(Window().Display().PageBar()->height(), 25);
  EXPECT_FALSE(Window().windowIcon().isNull());
  // The pane shows the button-face colour, not a list's white.
  EXPECT_EQ(Window().Folders().Pane()->palette().color(QPalette::Base),
            Window().Folders().Pane()->palette().color(QPalette::Button));
  EXPECT_EQ(Window().Folders().Pane()->viewMode(), QListView::IconMode);
  EXPECT_EQ(Window().Display().Frame()->ForeColor(), QColor(255, 0, 0));
  EXPECT_TRUE(Window().Display().Frame()->font().bold());
  EXPECT_EQ(Window().Display().Frame()->font().pointSize(), 18);
  EXPECT_EQ(Window().Display().PageBar()->font().pointSize(), 12);
  EXPECT_NE(Window().Display().Frame()->frameStyle(), int(QFrame::NoFrame));
  EXPECT_EQ(Window().Display().View()->frameStyle(), int(QFrame::NoFrame));
  EXPECT_EQ(Window().Display().PageBar()->frameStyle(), int(QFrame::NoFrame));

  // Nobody sees the slide button, the holder or the file list; the file
  // list still takes the focus, and the button still takes Esc.
  EXPECT_FALSE(Window().Slides().SlideButton()->isVisible());
  EXPECT_TRUE(Window().Slides().SlideButton()->isEnabled());
  EXPECT_EQ(Window().Slides().SlideButton()->text(), "スライド");
  EXPECT_FALSE(Window().Display().Holder()->isVisible());
  EXPECT_FALSE(Window().Slides().Timer()->isActive());
  // With ".." selected the list is disabled and refuses the focus.
  EXPECT_FALSE(Window().Sequence().Files()->isEnabled());
  Window().Sequence().Files()->setEnabled(true);
  Window().Sequence().Files()->setFocus();
  EXPECT_TRUE(Window().Sequence().Files()->hasFocus());
  EXPECT_TRUE(
      Window().Display().Frame()->geometry().contains(Window().Sequence().Files()->geometry()));
  // Every element is found by its own name.
  for (const char* name : {"frmOrvex", "clbOrvex", "tlbOrvex", "sldScale", "lsvFolder", "picFrame",
                           "picView", "imgView", "picPage", "stbOrvex", "lstFile", "picOrg",
                           "cmdSlide", "timSlide", "mnuFolder", "mnuPopup", "btnForward"}) {
    EXPECT_TRUE(Window().objectName() == name || Window().findChild<QObject*>(name)) << name;
  }
}

TEST_F(CompositionTest, EscAnywherePressesTheSlideButton) {
  StartWindow();
  Window().activateWindow();
  QApplication::setActiveWindow(&Window());
  int pressed = 0;
  QObject::connect(Window().Slides().SlideButton(), &QPushButton::clicked,
                   [&pressed] { ++pressed; });
  for (QWidget* target : {static_cast<QWidget*>(Window().Folders().Pane()),
                          static_cast<QWidget*>(Window().Sequence().Files()),
                          static_cast<QWidget*>(Window().Display().ScaleSlider())}) {
    target->setEnabled(true);
    target->setFocus();
    const int before = pressed;
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(pressed, before + 1) << target->objectName().toStdString();
  }
}

// Each subsystem makes its own elements, so the window puts their stacking
// and the keyboard's focus order together: the picture frame lies over the
// working elements and the page bar over the frame; Tab goes from the
// toolbar's buttons to the slider, the file list and the folder pane.
TEST_F(CompositionTest, StackingAndFocusOrderOfTheSubsystemsElements) {
  StartWindow();
  QStringList stacking;
  for (QObject* child : Window().Client()->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow()) stacking << widget->objectName();
  }
  EXPECT_EQ(stacking, QStringList({"clbOrvex", "lstFile", "cmdSlide", "picOrg", "stbOrvex",
                                   "lsvFolder", "picFrame", "picPage"}));

  QStringList tabOrder;
  bool buttonsFirst = true;
  for (QWidget* w = Window().nextInFocusChain(); w != &Window(); w = w->nextInFocusChain()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&Window())) continue;
    if (qobject_cast<QToolButton*>(w)) {
      if (!tabOrder.isEmpty()) buttonsFirst = false;
    } else if (!w->objectName().isEmpty()) {
      tabOrder << w->objectName();
    }
  }
  EXPECT_TRUE(buttonsFirst);
  EXPECT_EQ(tabOrder, QStringList({"sldScale", "lstFile", "lsvFolder"}));
}
