#pragma once
#include <QVariant>
class QWidget;
class QSettings;
class SettingStore {
 public:
  SettingStore();
  ~SettingStore();
  void AttachWindow(QWidget*) {}
  void SetAppName(const QVariant& name);
  void SetSwitchA(bool) {}
  void SetSwitchB(bool) {}
  QVariant GetValue(const QVariant& key, const QVariant& def);
  void SetValue(const QVariant& key, const QVariant& value);
  bool Sync();
 private:
  QSettings* m_Settings = nullptr;
};
