// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders/FolderPane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>

#include "components/Icons.h"
#include "components/PlainToolTip.h"

namespace {

// Draws each item in its grid cell with its name on at most two lines: the
// name wraps once and the rest is cut at its end with one ellipsis. (The
// view's own eliding applies to every wrapped line, which cuts a long name
// twice.) The whole name stays in the item's tool tip.
class FolderItemDelegate : public QStyledItemDelegate {
 public:
  explicit FolderItemDelegate(QListView* view) : QStyledItemDelegate(view), m_View(view) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Every item takes a whole grid cell. With uniform sizes the view
    // measures the first item alone, and the ".." item is narrow: measured
    // by its text every longer name would be cut to the width of "..".
    return m_View->gridSize();
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QStyle* style = option->widget ? option->widget->style() : m_View->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, option, option->widget) + 1;
    option->text =
        FolderPane::TwoLineText(option->text, option->font, option->rect.width() - 2 * margin);
    option->textElideMode = Qt::ElideNone;
  }

 private:
  QListView* m_View;
};

}  // namespace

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
  setGridSize(QSize(kGridWidth, GridHeight()));
  setItemDelegate(new FolderItemDelegate(this));
  // The pane is narrower than a grid cell and a vertical scroll bar; the
  // cells narrow to the viewport instead (see viewportEvent), so the pane
  // never scrolls sideways and no bar covers the bottom row.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The whole listing is laid out at once: a batched layout leaves the far
  // items without a place until the event loop has run, so the item that a
  // listing selects could not be scrolled into view. Ten thousand items lay
  // out in a few milliseconds.
  setLayoutMode(QListView::SinglePass);
  // A right press pops up the List menu itself; the window's own context
  // menu must not follow it.
  setContextMenuPolicy(Qt::PreventContextMenu);
  // The pane shows the button-face colour instead of a list's usual white.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  pal.setColor(QPalette::Text, pal.color(QPalette::WindowText));
  setPalette(pal);
}

void FolderPane::ClearItems() {
  m_ByKey.clear();
  clear();
}

QListWidgetItem* FolderPane::AddItem(const QString& key, const QString& text,
                                     const QString& iconKey, const QString& tag) {
  auto* item = new QListWidgetItem(text);
  item->setData(kKeyRole, key);
  item->setToolTip(PlainToolTip(text));
  if (!iconKey.isEmpty()) {
    item->setData(kIconRole, iconKey);
    item->setIcon(IconFor(iconKey));
  }
  if (!tag.isNull()) item->setData(kTagRole, tag);
  addItem(item);
  m_ByKey.insert(key, item);
  return item;
}

QString FolderPane::TwoLineText(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  if (width <= 0 || metrics.horizontalAdvance(text) <= width) return text;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  first.setLineWidth(width);
  layout.endLayout();
  const int cut = std::max(1, first.textLength());
  QString head = text.left(cut).trimmed();
  const QString rest = text.mid(cut).trimmed();
  if (rest.isEmpty()) return head;
  return head + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
}

bool FolderPane::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) {
    // The cells fit the viewport's width, with or without the vertical bar.
    const int width = std::clamp(viewport()->width(), 1, kGridWidth);
    if (gridSize().width() != width) setGridSize(QSize(width, GridHeight()));
  }
  return QListWidget::viewportEvent(event);
}

int FolderPane::GridHeight() const {
  // The 32-pixel icon, two lines of the name, and the margins the style puts
  // around the icon, the text and the focus frame.
  constexpr int kIcon = 32;
  constexpr int kMargins = 12;
  return kIcon + 2 * fontMetrics().lineSpacing() + kMargins;
}

const QIcon& FolderPane::IconFor(const QString& iconKey) {
  auto it = m_Icons.find(iconKey);
  if (it == m_Icons.end()) it = m_Icons.insert(iconKey, FolderIcon(iconKey));
  return *it;
}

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
  if (!item) return;
  setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
}

QListWidgetItem* FolderPane::HitTest(float x, float y) const {
  return itemAt(QPoint(qRound(x), qRound(y)));
}

void FolderPane::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  const Qt::MouseButton button = event->button();
  if (button != Qt::LeftButton) {
    // A right press pops up the List menu over the selected folder and
    // leaves the selection alone; other buttons do nothing here.
    event->accept();
    Q_EMIT MouseDown(button, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
    return;
  }
  // Only the left button selects. The item is handled at the press that
  // selects it, so what the pane shows selected is always what was handled,
  // wherever the button is released.
  QListWidgetItem* hit = itemAt(pos.toPoint());
  if (!hit) {
    // Empty space: the item selected stays selected (the view would clear
    // the selection), so Enter and the right press still find it.
    event->accept();
    Q_EMIT MouseDown(button, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
    return;
  }
  QListWidget::mousePressEvent(event);
  Q_EMIT MouseDown(button, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
  if (hit && SelectedItem() == hit) Q_EMIT ItemClick(hit);
}

void FolderPane::mouseMoveEvent(QMouseEvent* event) {
  // Dragging with a button held would move the selection to other items
  // without handling them; the pane has nothing to drag, so such moves end
  // here. Moves without a button still reach the view (hover feedback).
  if (event->buttons() != Qt::NoButton) {
    event->accept();
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void FolderPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QListWidget::mouseReleaseEvent(event);
  } else {
    event->accept();
  }
}

void FolderPane::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  // The second press of a double click is a left press at that point, also
  // where the double click comes without a press event of its own.
  const QPointF pos = event->position();
  Q_EMIT MouseDown(Qt::LeftButton, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
  Q_EMIT DblClick();
}

void FolderPane::keyPressEvent(QKeyEvent* event) {
  bool consumed = false;
  Q_EMIT KeyDown(event->key(), consumed);
  if (consumed) {
    event->accept();
    return;
  }
  // A key that moves the selection (arrows, Home, End, pages, typing a
  // name) has the new item handled as a click would.
  QListWidgetItem* before = SelectedItem();
  QListWidget::keyPressEvent(event);
  QListWidgetItem* after = SelectedItem();
  if (after && after != before) Q_EMIT ItemClick(after);
}
