// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding owns the number rules that every layout and display routine shares: rounding to the
// nearest whole number with halves to even, halving toward zero, centring one length in another,
// and narrowing to single precision.
#pragma once

// Nearest whole number, a half going to the even neighbour (0.5 -> 0, 1.5 -> 2, -1.5 -> -2).
// Values beyond the range of int saturate at its ends; NaN gives 0.
int RoundHalfEven(double value);

// Whole-number halving that cuts toward zero (301 -> 150, -301 -> -150).
int HalveTowardZero(int value);

// Offset that centres an inner length in an outer one: the difference rounded (halves to even),
// then halved toward zero. Negative when the inner length is the larger.
int CentreOffset(int outerSize, int innerSize);
int CentreOffset(double outerSize, double innerSize);

// Position of an inner length centred on an outer one that starts at outerPos, such as a dialog's
// edge centred on its owner window.
int CentreOffset(int ownerPos, int ownerSize, int dialogSize);

// Narrows a double to single precision, rounding to the nearest float. Magnitudes beyond the
// float range become infinities instead of being undefined.
float ToSingle(double value);
