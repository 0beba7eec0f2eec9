#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the viewer (installing what is missing), makes its Debian package
# in build/package/ and installs that package with apt, which brings what it
# depends on. With --no-install it only makes the package.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
install=1
[[ ${1:-} == --no-install ]] && install=0
"$here/scripts/setup.sh"
build_dir=${ORVEX_BUILD_DIR:-$here/build}
out=$build_dir/package
rm -f -- "$out"/orvex_*.deb
(cd "$build_dir" && cpack -G DEB -B "$out")
deb=$(ls "$out"/orvex_*.deb)
echo "package: $deb"
if ((install)); then
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
fi
