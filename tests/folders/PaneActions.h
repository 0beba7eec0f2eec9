// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and pressing the folder pane's items as a user does, for the folder
// side's own tests and the main window's alike.
#pragma once

#include <gtest/gtest.h>
#include <QListWidgetItem>
#include <QStringList>
#include <QTest>

#include "folders/FolderPane.h"

namespace pane {

// The pane's items as "text" strings in order.
inline QStringList Texts(FolderPane* pane) {
  QStringList texts;
  for (int i = 0; i < pane->count(); ++i) texts << pane->item(i)->text();
  return texts;
}
inline QListWidgetItem* Item(FolderPane* pane, const QString& text) {
  for (int i = 0; i < pane->count(); ++i) {
    if (pane->item(i)->text() == text) return pane->item(i);
  }
  return nullptr;
}
inline QString SelectedText(FolderPane* pane) { return FolderPane::Text(pane->SelectedItem()); }

// The centre of the item, scrolled into view.
inline QPoint Centre(FolderPane* pane, const QString& text) {
  QListWidgetItem* item = Item(pane, text);
  EXPECT_NE(item, nullptr) << text.toStdString();
  if (!item) return {};
  pane->scrollToItem(item);
  return pane->visualItemRect(item).center();
}
inline void Click(FolderPane* pane, const QString& text, Qt::MouseButton button) {
  QTest::mouseClick(pane->viewport(), button, {}, Centre(pane, text));
}
// A double click as the window system delivers it: a click, then the second
// press as a double click.
inline void DoubleClick(FolderPane* pane, const QString& text) {
  const QPoint at = Centre(pane, text);
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
}
inline void Key(FolderPane* pane, Qt::Key key) {
  pane->setFocus();
  QTest::keyClick(pane, key);
}
// Below the last item: empty space of the pane.
inline QPoint EmptySpace(FolderPane* pane) {
  const QRect last = pane->visualItemRect(pane->item(pane->count() - 1));
  const QPoint at(last.center().x(), last.bottom() + 8);
  EXPECT_TRUE(pane->viewport()->rect().contains(at));
  EXPECT_EQ(pane->HitTest(at.x(), at.y()), nullptr);
  return at;
}

}  // namespace pane
