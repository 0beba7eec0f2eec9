#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page as man renders it names each option in its usual form
# ("-h, --help") and says that "--" ends the options. Skipped (77) without man.
# Words may stand further apart than one space: man justifies its lines.
set -euo pipefail
page=$1
command -v man >/dev/null || { echo "man is not installed: skipped" >&2; exit 77; }
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
status=0
for line in '-h, --help$' '-v, --version$' '--  +Ends +the +options'; do
  grep -qE -- "^ {7}$line" <<<"$text" || {
    echo "the manual page has no line /$line/" >&2
    status=1
  }
done
exit $status
