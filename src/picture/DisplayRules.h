#pragma once
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
double ChooseScale(int view, QSizeF frameOuter, QSizeF frameInner, QSizeF picture, bool hasPicture, int sliderValue);
QString ScaleText(double scale);
QSize ScaledSize(QSize picture, double scale);
QString PageText(int index, int count);
QPoint CentredTextPos(QSize area, QSize text);
int PageFillWidth(int barWidth, int index, int count);
