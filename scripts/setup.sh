#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the viewer and its tests need (only those
# missing), then configures and builds into build/. Sourced by run.sh and
# test.sh; safe to run again.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Build tools and libraries, the runtime (Qt, fonts, icons), and the tools the
# end-to-end tests drive the real window with.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libturbojpeg0-dev
  libjpeg-dev zlib1g-dev libxss-dev libgtest-dev libbenchmark-dev libqt6widgets6
  qt6-translations-l10n adwaita-icon-theme
  xvfb xdotool x11-utils imagemagick python3 clang-format clang-tidy
  dpkg-dev librsvg2-bin desktop-file-utils appstream man-db
  libjpeg-turbo-progs libimage-exiftool-perl libgs-common)
# Installed without their recommendations (a full desktop otherwise).
lean_packages=(fonts-ipafont-gothic openbox lintian)

missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

need=$(missing "${packages[@]}")
need_lean=$(missing "${lean_packages[@]}")
if [ -n "$need$need_lean" ]; then
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update
  # shellcheck disable=SC2086
  [ -z "$need" ] || as_root apt-get install -y $need
  # shellcheck disable=SC2086
  [ -z "$need_lean" ] || as_root apt-get install -y --no-install-recommends $need_lean
fi

build_dir=${ORVEX_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ORVEX_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
