#pragma once
#include <QString>
bool IsValidJpeg(const QString& hostPath);
