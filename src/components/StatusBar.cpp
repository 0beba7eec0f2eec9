// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/StatusBar.h"

#include "components/PlainToolTip.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

StatusPanel::StatusPanel(const QString& key, QWidget* parent) : QLabel(parent), m_Key(key) {
  setObjectName(QStringLiteral("pnl") + key);
  setMargin(2);
  // Panels show paths and names, which may hold anything a file name can:
  // never read as markup.
  setTextFormat(Qt::PlainText);
  SetRaised(false);
}

void StatusPanel::SetRaised(bool raised) {
  setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
  setLineWidth(1);
}

void StatusPanel::SetElideMiddle(bool elide) {
  m_ElideMiddle = elide;
  update();
}

QRect StatusPanel::TextRect() const {
  const int m = margin();
  return contentsRect().adjusted(m, m, -m, -m);
}

QString StatusPanel::ShownText() const {
  if (!m_ElideMiddle) return text();
  // Glyphs from a fallback face can make the elided text a little wider than
  // asked for: ask for less until it fits.
  const int room = TextRect().width();
  const QFontMetrics metrics = fontMetrics();
  QString shown = metrics.elidedText(text(), Qt::ElideMiddle, room);
  for (int ask = room - 1; ask > 0 && metrics.horizontalAdvance(shown) > room; --ask) {
    shown = metrics.elidedText(text(), Qt::ElideMiddle, ask);
  }
  return shown;
}

bool StatusPanel::event(QEvent* event) {
  // The tool tip is the whole text, and only while the panel shows less; like
  // the panel, it never reads the text (a path) as markup.
  if (m_ElideMiddle && event->type() == QEvent::ToolTip) {
    setToolTip(ShownText() != text() ? PlainToolTip(text()) : QString());
  }
  return QLabel::event(event);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
  if (!m_ElideMiddle) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, TextRect(),
                        static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                        palette(), isEnabled(), ShownText(), foregroundRole());
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

StatusPanel* StatusBar::AddPanel(const QString& key, Qt::Alignment align, bool raised, int width,
                                 int minWidth) {
  auto* panel = new StatusPanel(key, this);
  panel->setAlignment(align | Qt::AlignVCenter);
  panel->SetRaised(raised);
  panel->m_Width = width;
  panel->m_MinWidth = minWidth;
  m_Panels.push_back(panel);
  // The widths must be set before this call, since the layout reads them from the panel.
  LayoutPanels();
  return panel;
}

// Gives the first panel added under the key, or null when there is none.
StatusPanel* StatusBar::Panel(const QString& key) const {
  for (StatusPanel* p : m_Panels) {
    if (p->Key() == key) return p;
  }
  return nullptr;
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPanels();
}

void StatusBar::LayoutPanels() {
  constexpr int kGap = 2;  // pixels between panels and at the edges
  int fixed = 0;
  int stretching = 0;
  for (StatusPanel* p : m_Panels) {
    if (p->m_Width > 0) {
      fixed += p->m_Width;
    } else {
      ++stretching;
    }
  }
  const int count = static_cast<int>(m_Panels.size());
  // With a width of 400, one panel of 100 and two stretching ones, the four gaps leave 292, so
  // each stretching panel gets 146. In a narrow bar this can be negative; the minimum width then
  // applies and panels may run past the right edge.
  const int spare = width() - fixed - kGap * (count + 1);
  int x = kGap;
  for (StatusPanel* p : m_Panels) {
    int w = p->m_Width;
    if (w <= 0) w = std::max(p->m_MinWidth, stretching > 0 ? spare / stretching : 0);
    p->setGeometry(x, kGap, w, std::max(0, height() - 2 * kGap));
    x += w + kGap;
  }
}
