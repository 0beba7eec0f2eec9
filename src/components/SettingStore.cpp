#include "components/SettingStore.h"
#include <QSettings>
SettingStore::SettingStore() = default;
SettingStore::~SettingStore() { delete m_Settings; }
void SettingStore::SetAppName(const QVariant& name) {
  m_Settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, name.toString(), name.toString());
}
QVariant SettingStore::GetValue(const QVariant& key, const QVariant& def) {
  return m_Settings ? m_Settings->value(key.toString(), def) : def;
}
void SettingStore::SetValue(const QVariant& key, const QVariant& value) {
  if (!m_Settings) return;
  if (value.typeId() == QMetaType::Bool) m_Settings->setValue(key.toString(), value.toBool() ? -1 : 0);
  else m_Settings->setValue(key.toString(), value);
}
bool SettingStore::Sync() { if (m_Settings) m_Settings->sync(); return true; }
