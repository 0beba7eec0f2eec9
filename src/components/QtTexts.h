// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the buttons and labels of the folder picker and the
// message boxes) in Japanese, to match the rest of the window.
#pragma once

class QCoreApplication;

// Installs Qt's Japanese translation when the system has it (Debian package
// qt6-translations-l10n); without it Qt's texts stay as they are. Returns
// whether it was installed.
bool InstallJapaneseQtTexts(QCoreApplication& app);
