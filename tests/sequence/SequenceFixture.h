// SPDX-License-Identifier: GPL-3.0-or-later
// A window fixture for stepping through pictures: a folder "p" of pictures
// named pic01.jpg, pic02.jpg..., clicked in the folder pane so its first
// picture shows, with the window made active so that shortcuts and real key
// presses reach it. Also a spy that records which key presses an element
// received after the window's key preview let them through.
#pragma once

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>

#include "../app/WindowFixture.h"
#include "commands/InputRouting.h"
#include "sequence/Navigation.h"
#include "sequence/SlideShow.h"

// Records the key presses that reach the element it watches, leaving out the
// modifier keys themselves. A filter installed later runs first, so the
// window's key preview is put back in front of the spy: it records what the
// preview let through.
class KeySpy : public QObject {
 public:
  KeySpy(QWidget* target, QObject* keyPreview) : m_Target(target) {
    target->installEventFilter(this);
    target->installEventFilter(keyPreview);
  }
  ~KeySpy() override {
    if (m_Target) m_Target->removeEventFilter(this);
  }
  QList<int> keys;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt) keys << key;
    return false;
  }

 private:
  QPointer<QWidget> m_Target;
};

class SequenceFixture : public WindowFixture {
 protected:
  static QString PictureName(int i) {
    return QStringLiteral("pic%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
  }

  // Starts the window over a folder "p" of `count` pictures and clicks it.
  void OpenPictures(int count) {
    MakeDir("p");
    for (int i = 0; i < count; ++i) MakeJpeg("p/" + PictureName(i), 32, 24);
    StartWindow();
    ClickItem("p");
    Activate();
  }

  // Makes the window the active one, as the window system does when the
  // user brings it to the front.
  void Activate() {
    Window().activateWindow();
    QApplication::setActiveWindow(&Window());
    QApplication::processEvents();
    ASSERT_TRUE(Window().isActiveWindow());
  }

  // Gives an element the keyboard focus and checks that it took it.
  void Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), widget) << widget->objectName().toStdString();
  }

  int Index() { return Window().Sequence().Files()->ListIndex(); }
  QString Title() { return Window().windowTitle(); }

  // Enabled states of the Move items back, forward, first, last.
  std::array<bool, 4> MoveStates() {
    return {Window().Menus().Item(Command::Back)->isEnabled(),
            Window().Menus().Item(Command::Forward)->isEnabled(),
            Window().Menus().Item(Command::First)->isEnabled(),
            Window().Menus().Item(Command::Last)->isEnabled()};
  }

  // The three slide states as the timer and the panel hold them.
  enum class Slide { kStopped, kRunning, kPaused };
  Slide SlideState() {
    const bool flag = Window().Slides().SlidePanel()->isEnabled();
    const bool timer = Window().Slides().Timer()->isActive();
    if (!flag) return timer ? Slide(-1) : Slide::kStopped;
    return timer ? Slide::kRunning : Slide::kPaused;
  }
  // Brings the slide show into a state, and the commands up to date, as the
  // Slide commands do.
  void EnterSlideState(Slide state) {
    Window().Slides().SetSlideMode(false);
    if (state != Slide::kStopped) Window().Slides().SetSlideMode(true);
    if (state == Slide::kPaused) Window().Slides().SetSlideMode(true);
    Window().RefreshCommands();
    ASSERT_EQ(SlideState(), state);
  }
};
