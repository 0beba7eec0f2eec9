#include "folders/FolderPane.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "components/Icons.h"

FolderPane::FolderPane(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("lsvFolder"));
  setViewMode(QListView::IconMode);
  setIconSize(QSize(32, 32));
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setWordWrap(true);
  setUniformItemSizes(true);
  setGridSize(QSize(96, 60));
  setTextElideMode(Qt::ElideMiddle);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setLayoutMode(QListView::Batched);
  setBatchSize(500);
  // The pane shows the button-face colour instead of a list's usual white.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  pal.setColor(QPalette::Text, pal.color(QPalette::WindowText));
  setPalette(pal);

  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    Q_EMIT ItemClick(item);
  });
  // The selection moved by the keyboard is handled as a click, so the
  // pictures follow the selected folder.
  connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
    if (m_KeyMoving && current) Q_EMIT ItemClick(current);
  });
}

void FolderPane::ClearItems() {
  m_ByKey.clear();
  clear();
}

QListWidgetItem* FolderPane::AddItem(const QString& key, const QString& text,
                                     const QString& iconKey) {
  auto* item = new QListWidgetItem(text);
  item->setData(kKeyRole, key);
  item->setToolTip(text);
  addItem(item);
  if (!iconKey.isEmpty()) SetIcon(item, iconKey);
  m_ByKey.insert(key, item);
  return item;
}

void FolderPane::SetIcon(QListWidgetItem* item, const QString& iconKey) {
  auto it = m_Icons.find(iconKey);
  if (it == m_Icons.end()) it = m_Icons.insert(iconKey, FolderIcon(iconKey));
  item->setData(kIconRole, iconKey);
  item->setIcon(*it);
}

void FolderPane::SetTag(QListWidgetItem* item, const QString& tag) { item->setData(kTagRole, tag); }

QString FolderPane::Key(const QListWidgetItem* item) {
  return item ? item->data(kKeyRole).toString() : QString();
}
QString FolderPane::Text(const QListWidgetItem* item) { return item ? item->text() : QString(); }
QString FolderPane::IconKey(const QListWidgetItem* item) {
  return item ? item->data(kIconRole).toString() : QString();
}
QString FolderPane::Tag(const QListWidgetItem* item) {
  return item ? item->data(kTagRole).toString() : QString();
}

QListWidgetItem* FolderPane::FindKey(const QString& key) const { return m_ByKey.value(key); }

QListWidgetItem* FolderPane::SelectedItem() const {
  const QList<QListWidgetItem*> items = selectedItems();
  return items.isEmpty() ? nullptr : items.first();
}

void FolderPane::SelectItem(QListWidgetItem* item) {
  const bool moving = m_KeyMoving;
  m_KeyMoving = false;
  setCurrentItem(item);
  item->setSelected(true);
  m_KeyMoving = moving;
}

QListWidgetItem* FolderPane::HitTest(float x, float y) const {
  return itemAt(QPoint(qRound(x), qRound(y)));
}

void FolderPane::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  int button = 0;
  if (event->button() == Qt::LeftButton) button = 1;
  if (event->button() == Qt::RightButton) button = 2;
  if (event->button() == Qt::MiddleButton) button = 4;
  // Only the left button selects; a right press pops up the List menu over
  // the selected folder and leaves the selection alone.
  if (event->button() == Qt::LeftButton) QListWidget::mousePressEvent(event);
  Q_EMIT MouseDown(button, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void FolderPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The second press of a double click counts as a left press too.
  const QPointF pos = event->position();
  Q_EMIT MouseDown(1, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
  Q_EMIT DblClick();
}

void FolderPane::keyPressEvent(QKeyEvent* event) {
  bool consumed = false;
  Q_EMIT KeyDown(event->key(), consumed);
  if (consumed) {
    event->accept();
    return;
  }
  m_KeyMoving = true;
  QListWidget::keyPressEvent(event);
  m_KeyMoving = false;
}
