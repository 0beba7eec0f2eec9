// SPDX-License-Identifier: GPL-3.0-or-later
// SettingStore: the viewer's persistent key/value settings, kept per user and per application
// name in $XDG_CONFIG_HOME/<app>/<app>.conf through QSettings, replaced atomically on save.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

class SettingStore {
 public:
  SettingStore();
  ~SettingStore();  // writes what is still pending, as Sync does
  SettingStore(const SettingStore&) = delete;
  SettingStore& operator=(const SettingStore&) = delete;

  // The application name (text) that names the settings file; without it the store uses
  // QCoreApplication::applicationName().
  void SetAppName(const QVariant& name);

  // The value stored under `key`, or `def` when there is none. A stored value is converted to
  // the type of `def` (QString, qint16, qint32 or bool) when it is a valid value of that type;
  // otherwise it comes back as stored, for the caller's normalisation to judge.
  QVariant GetValue(const QVariant& key, const QVariant& def);
  // Stores a value: a bool as -1 or 0, integers as numbers, text as text.
  void SetValue(const QVariant& key, const QVariant& value);
  // Writes pending values to the file. False when the file could not be written; the values
  // then stay pending (and readable) and the next Sync tries again.
  bool Sync();
  // After a Sync that failed: the file and the reason, such as "No space left on device".
  QString LastError() const { return m_LastError; }

  // Where the settings live.
  QString FileName() const;

 private:
  QSettings& Store();

  QString m_AppName;
  bool m_Pending = false;
  QString m_LastError;
  std::unique_ptr<QSettings> m_Settings;
};
