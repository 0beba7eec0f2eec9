// SPDX-License-Identifier: GPL-3.0-or-later
// Walks the JPEG corpus that make_corpus.py wrote through the viewer's
// loading path (the marker check, then the reader's open and decode, as the
// picture display does) and compares each outcome with the prediction of the
// marker rule and djpeg:
//   message   the marker rule refuses the file: "不正なJPEGです" is shown;
//   blank     the marker rule passes but the reader or the decoder refuses;
//   WxH       a picture of that size as seen (EXIF orientation applied).
// A difference must match a line of the known-differences file (a wildcard
// pattern for the name, a tab, the outcome seen, a tab, the reason); any
// other difference fails the run.
//
// usage: corpus_check CORPUS_DIR KNOWN_DIFFERENCES RESULTS_TSV
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "picture/JpegCheck.h"
#include "picture/JpegPicture.h"

namespace {

// What the picture frame asks for in fit mode on a common window: the
// decode runs at the smallest DCT scale that covers it.
const QSize kCover(1024, 768);

struct Known {
  QRegularExpression name;
  QString outcome;
  QString reason;
};

QString Seen(const QString& path, QString& detail) {
  if (!IsValidJpeg(path)) return QStringLiteral("message");
  JpegPicture jpeg;
  if (!jpeg.Open(path)) {
    static const char* const kVerdicts[] = {"no JPEG the reader can handle", "too many scans",
                                            "size absurd for the data",      "image too large",
                                            "coefficients too large",        "scan work too large"};
    const int v = static_cast<int>(jpeg.lastVerdict());
    detail = QStringLiteral("open refused: ") +
             QString::fromLatin1(v >= 0 && v < 6 ? kVerdicts[v] : "?");
    return QStringLiteral("blank");
  }
  const QImage image = jpeg.Decode(kCover);
  if (image.isNull()) {
    detail = QStringLiteral("decode refused");
    return QStringLiteral("blank");
  }
  // The decoded image must be the picture at the scale chosen, as oriented.
  const int d = jpeg.lastScaleDenominator();
  const QSize own = jpeg.size();
  const QSize expected((own.width() + d - 1) / d, (own.height() + d - 1) / d);
  if (image.size() != expected) {
    detail = QStringLiteral("decoded %1x%2 at 1/%3, not %4x%5")
                 .arg(image.width())
                 .arg(image.height())
                 .arg(d)
                 .arg(expected.width())
                 .arg(expected.height());
  } else if (jpeg.lastDecodeWarned()) {
    detail = QStringLiteral("decoded with warnings");
  }
  return QStringLiteral("%1x%2").arg(own.width()).arg(own.height());
}

QString Predicted(const QStringList& f) {
  // name marker djpeg width height orientation note
  if (f[1] == QLatin1String("0")) return QStringLiteral("message");
  if (f[2] == QLatin1String("fail") || f[2] == QLatin1String("timeout")) {
    return QStringLiteral("blank");
  }
  int w = f[3].toInt(), h = f[4].toInt();
  if (f[5].toInt() >= 5) std::swap(w, h);
  return QStringLiteral("%1x%2").arg(w).arg(h);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: corpus_check CORPUS_DIR KNOWN_DIFFERENCES RESULTS_TSV\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QFile manifest(dir + QStringLiteral("/manifest.tsv"));
  QFile knownFile(QString::fromLocal8Bit(argv[2]));
  QFile results(QString::fromLocal8Bit(argv[3]));
  if (!manifest.open(QIODevice::ReadOnly) || !knownFile.open(QIODevice::ReadOnly) ||
      !results.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr,
                 "corpus_check: cannot open the manifest, the known differences or "
                 "the results file\n");
    return 2;
  }
  std::vector<Known> known;
  for (const QString& line : QString::fromUtf8(knownFile.readAll()).split(QLatin1Char('\n'))) {
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < 3) continue;
    known.push_back(
        {QRegularExpression(QRegularExpression::wildcardToRegularExpression(f[0])), f[1], f[2]});
  }
  std::vector<int> knownUsed(known.size(), 0);

  QTextStream out(&results);
  out << "name\tpredicted\tseen\tverdict\tdetail\tnote\n";
  int files = 0, same = 0, listed = 0, unexplained = 0, badDecode = 0;
  const QStringList lines = QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'));
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(QLatin1Char('\t'));
    if (f.size() < 7) continue;
    ++files;
    QString detail;
    const QString seen = Seen(dir + QStringLiteral("/files/") + f[0], detail);
    const QString predicted = Predicted(f);
    QString verdict = QStringLiteral("same");
    if (detail.startsWith(QLatin1String("decoded ")) && detail.contains(QLatin1String(" not "))) {
      ++badDecode;
      verdict = QStringLiteral("WRONG SIZE");
    } else if (seen == predicted) {
      ++same;
    } else {
      verdict = QStringLiteral("UNEXPLAINED");
      for (std::size_t k = 0; k < known.size(); ++k) {
        if (known[k].name.match(f[0]).hasMatch() && known[k].outcome == seen) {
          verdict = QStringLiteral("listed: ") + known[k].reason;
          ++knownUsed[k];
          break;
        }
      }
      if (verdict == QLatin1String("UNEXPLAINED")) {
        ++unexplained;
      } else {
        ++listed;
      }
    }
    out << f[0] << '\t' << predicted << '\t' << seen << '\t' << verdict << '\t' << detail << '\t'
        << f[6] << '\n';
    if (verdict == QLatin1String("UNEXPLAINED") || verdict == QLatin1String("WRONG SIZE")) {
      std::fprintf(stderr, "%s: predicted %s, seen %s %s (%s)\n", qPrintable(f[0]),
                   qPrintable(predicted), qPrintable(seen), qPrintable(detail), qPrintable(f[6]));
    }
  }
  for (std::size_t k = 0; k < known.size(); ++k) {
    if (!knownUsed[k]) {
      std::fprintf(stderr, "note: no file differs as listed for %s (%s)\n",
                   qPrintable(known[k].name.pattern()), qPrintable(known[k].outcome));
    }
  }
  std::printf(
      "%d files: %d as predicted, %d different as listed, %d unexplained, %d decoded at "
      "a wrong size\n",
      files, same, listed, unexplained, badDecode);
  return files > 0 && unexplained == 0 && badDecode == 0 ? 0 : 1;
}
