// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingStore.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <limits>

#include "components/SaveLeftovers.h"

SettingStore::SettingStore() = default;

SettingStore::~SettingStore() {
  if (m_Settings) Sync();
}

void SettingStore::SetAppName(const QVariant& name) {
  const QString newName = name.toString();
  if (newName == m_AppName) return;
  if (m_Settings) {
    Sync();
    m_Settings.reset();
  }
  m_AppName = newName;
}

QString SettingStore::FileName() const {
  QString app = m_AppName.isEmpty() ? QCoreApplication::applicationName() : m_AppName;
  if (app.isEmpty()) app = QStringLiteral("orvex");
  app.replace(QLatin1Char('/'), QLatin1Char('_'));
  // The same file as QSettings(NativeFormat, UserScope, app, app). The path is worked out
  // here, on every opening, because QSettings works out its default folder once per process.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return config + QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".conf");
}

QSettings& SettingStore::Store() {
  if (!m_Settings) {
    // Temporary and lock files that killed saves of earlier runs left go first.
    RemoveSaveLeftovers(FileName());
    // A missing, unreadable or damaged file reads as whatever part of it can be parsed.
    m_Settings = std::make_unique<QSettings>(FileName(), QSettings::NativeFormat);
    // Saving goes through a temporary file renamed over the old one (QSaveFile), so a crash
    // while saving leaves the old file whole; never fall back to writing in place.
    m_Settings->setAtomicSyncRequired(true);
  }
  return *m_Settings;
}

// A whole number held by the stored value (a number, or decimal text as the file holds it).
static bool StoredInteger(const QVariant& v, qlonglong* out) {
  if (v.typeId() == QMetaType::Bool) return false;
  bool ok = false;
  if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
    *out = v.toString().trimmed().toLongLong(&ok);
  } else if (v.canConvert<qlonglong>()) {
    *out = v.toLongLong(&ok);
  }
  return ok;
}

QVariant SettingStore::GetValue(const QVariant& key, const QVariant& def) {
  const QString name = key.toString();
  if (name.isEmpty()) return def;
  QSettings& s = Store();
  if (!s.contains(name)) return def;
  QVariant stored = s.value(name);

  switch (def.typeId()) {
    case QMetaType::Bool: {
      if (stored.typeId() == QMetaType::Bool) return stored;
      const QString text = stored.toString().trimmed();
      if (text == QLatin1String("-1") || text == QLatin1String("1") ||
          text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return QVariant(true);
      }
      if (text == QLatin1String("0") ||
          text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return QVariant(false);
      }
      return stored;
    }
    case QMetaType::Short: {
      qlonglong n = 0;
      if (StoredInteger(stored, &n) && n >= std::numeric_limits<qint16>::min() &&
          n <= std::numeric_limits<qint16>::max()) {
        return QVariant::fromValue(qint16(n));
      }
      return stored;
    }
    case QMetaType::Int: {
      qlonglong n = 0;
      if (StoredInteger(stored, &n) && n >= std::numeric_limits<qint32>::min() &&
          n <= std::numeric_limits<qint32>::max()) {
        return QVariant::fromValue(qint32(n));
      }
      return stored;
    }
    case QMetaType::QString:
      // A list (unquoted commas written by hand) or an odd type is left to the caller.
      if (stored.typeId() == QMetaType::QString) return stored;
      if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList)
        return stored;
      if (stored.canConvert<QString>()) return QVariant(stored.toString());
      return stored;
    default:
      return stored;
  }
}

void SettingStore::SetValue(const QVariant& key, const QVariant& value) {
  const QString name = key.toString();
  if (name.isEmpty()) return;
  QVariant out;
  switch (value.typeId()) {
    case QMetaType::Bool:
      out = QVariant(value.toBool() ? -1 : 0);
      break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      // QSettings writes only int and the wider integers as plain numbers.
      out = QVariant(value.toInt());
      break;
    default:
      out = value;
      break;
  }
  Store().setValue(name, out);
  m_Pending = true;
}

// The identity of a file on disk; a saved settings file is a new file renamed into place.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

static FileIdentity IdentityOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino};
}

bool SettingStore::Sync() {
  QSettings& s = Store();
  if (!m_Pending) {
    s.sync();  // nothing to write; picks up changes made by others
    return true;
  }
  const FileIdentity before = IdentityOf(s.fileName());
  // A lock that a save killed meanwhile left empty would hold this one up.
  RemoveSaveLeftovers(s.fileName());
  s.sync();
  // QSettings keeps the first error it met. NoError therefore proves the write; after an
  // earlier error (a damaged file when it was read, a failed save) only the file itself tells
  // whether this save replaced it.
  bool written = s.status() == QSettings::NoError;
  if (!written) {
    const FileIdentity after = IdentityOf(s.fileName());
    written = after.exists && !(after == before);
  }
  if (written) {
    m_Pending = false;
    m_LastError.clear();
  } else {
    const QString reason = SaveFailureReason(s.fileName());
    m_LastError = s.fileName() + QStringLiteral(": ") +
                  (reason.isEmpty() ? QStringLiteral("the file could not be replaced") : reason);
  }
  return written;
}
