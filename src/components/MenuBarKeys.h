// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard highlight for the menu bar. After a lone tap of Alt (or F10) the
// menu bar holds the keyboard with its first menu current, but styles such
// as Fusion only draw a menu bar item highlighted while its menu is open, so
// nothing showed where the keys now go. The style set here also draws the
// current item highlighted while the menu bar has the keyboard focus.
#pragma once

class QMenuBar;

// Gives `bar` that style (owned by the bar), over the application's style.
void ShowMenuBarKeyboardHighlight(QMenuBar* bar);
