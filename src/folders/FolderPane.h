// SPDX-License-Identifier: GPL-3.0-or-later
// The folder pane: a list of folder items in icon mode. Each item carries
// Key (a folder path or a drive name), Text (what the pane shows), Icon (a key
// into the folder icon list) and Tag ("*" for a folder that cannot be
// entered). The pane keeps a key-to-item index and raises the events the
// folder commands handle: item click, double click, key down, mouse down.
#pragma once

#include <QHash>
#include <QIcon>
#include <QListWidget>

class FolderPane : public QListWidget {
  Q_OBJECT
 public:
  static constexpr int kKeyRole = Qt::UserRole + 1;
  static constexpr int kIconRole = Qt::UserRole + 2;
  static constexpr int kTagRole = Qt::UserRole + 3;
  // Grid cell width in pixels; the cell narrows to the viewport when that is
  // less wide. Its height holds the icon and two lines of the name.
  static constexpr int kGridWidth = 96;

  explicit FolderPane(QWidget* parent = nullptr);

  // Removes every item.
  void ClearItems();
  // Adds an item at the end; the icon key picks its picture (none when
  // empty). A tag may be given at once, so the item is complete before the
  // view ever sees it.
  QListWidgetItem* AddItem(const QString& key, const QString& text, const QString& iconKey,
                           const QString& tag = QString());

  static QString Key(const QListWidgetItem* item);
  static QString Text(const QListWidgetItem* item);
  static QString IconKey(const QListWidgetItem* item);
  static QString Tag(const QListWidgetItem* item);

  // `text` as the pane draws it in `width` pixels: whole on one line when it
  // fits, else wrapped once and the rest cut at its end with one ellipsis.
  static QString TwoLineText(const QString& text, const QFont& font, int width);

  QListWidgetItem* FindKey(const QString& key) const;
  QListWidgetItem* FirstItem() const { return count() > 0 ? item(0) : nullptr; }
  QListWidgetItem* SelectedItem() const;
  // Marks the item selected (and current) without raising an item click.
  void SelectItem(QListWidgetItem* item);
  // The item at a point of the pane's viewport, or none.
  QListWidgetItem* HitTest(float x, float y) const;

 Q_SIGNALS:
  // The user selected an item: a left press on it, or a key that moved the
  // selection to it.
  void ItemClick(QListWidgetItem* item);
  void DblClick();
  void KeyDown(int key, bool& consumed);
  // The button that went down and the point in viewport coordinates.
  void MouseDown(Qt::MouseButton button, float x, float y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  const QIcon& IconFor(const QString& iconKey);
  int GridHeight() const;

  QHash<QString, QListWidgetItem*> m_ByKey;
  QHash<QString, QIcon> m_Icons;
};
