// SPDX-License-Identifier: GPL-3.0-or-later
// What a save of the settings file can leave behind and why a save fails:
// the clean-up of files that saves of earlier, killed runs left beside the
// file, and the reason, in the system's words, that a save could not be made.
#pragma once

#include <QString>

// Removes what saves of earlier runs left beside the settings file `file`
// when they were killed: the temporary files "<name>.XXXXXX" (six letters or
// digits) and a stale "<name>.lock" or "<name>.lock.rmlock". Nothing is
// touched while a running process holds the lock (it may be saving); a lock
// file left empty by a process killed while making it goes once it is a
// second old. Only plain files of exactly those names go. Returns how many
// were removed.
int RemoveSaveLeftovers(const QString& file);

// Why a save of the settings file `file` fails: the steps of a save are
// repeated (the folder made, a temporary file beside the file written to the
// disk, the file a plain file that can be replaced) and the first that fails
// gives the system's error text. Empty when each of them succeeds.
QString SaveFailureReason(const QString& file);
