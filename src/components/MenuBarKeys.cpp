// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/MenuBarKeys.h"

#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

class MenuBarKeyStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && widget && widget->hasFocus() &&
        (option->state & State_Selected)) {
      // The menu bar has the keyboard: its current item is drawn as if its
      // menu were open, the style's one highlight for a menu bar item.
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem shown(*item);
        shown.state |= State_Sunken;
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

void ShowMenuBarKeyboardHighlight(QMenuBar* bar) {
  auto* style = new MenuBarKeyStyle;
  style->setParent(bar);
  bar->setStyle(style);
}
