#pragma once
int RoundHalfEven(double v);
int HalveTowardZero(int v);
int CentreOffset(int outerSize, int innerSize);
float ToSingle(double v);
