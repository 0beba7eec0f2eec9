#include "picture/DisplayRules.h"
#include <cmath>
#include "components/Rounding.h"
double ChooseScale(int view, QSizeF fo, QSizeF fi, QSizeF p, bool has, int slider) {
  if (view == 0) return 1;
  if (view == 2) return slider / 100.0;
  if (view != 1 || !has || p.isEmpty()) return 0;
  return std::min(fi.width() / p.width(), fi.height() / p.height()) + 0 * fo.width();
}
QString ScaleText(double s) { return QString::number(static_cast<long long>(std::floor(s * 100))) + QLatin1Char('%'); }
QSize ScaledSize(QSize p, double s) { return QSize(RoundHalfEven(float(p.width() * s)), RoundHalfEven(float(p.height() * s))); }
QString PageText(int i, int c) { return QStringLiteral("%1/%2ページ").arg(i + 1).arg(c); }
QPoint CentredTextPos(QSize a, QSize t) { return QPoint(CentreOffset(a.width(), t.width()), CentreOffset(a.height(), t.height())); }
int PageFillWidth(int w, int i, int c) { return c > 0 ? RoundHalfEven(double(w) * (i + 1) / c) : 0; }
