# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on the machine itself: it is built from this build with
# CPack (twice, to the same bytes), checked by lintian (no errors), installed with apt, and the installed
# /usr/bin/orvex is started with a picture as the file manager's "Open with"
# would start it; the picture must be on screen. Then the package is removed.
# Needs root and apt: skipped (77) elsewhere, and also when a package named
# orvex is installed already (it is not this test's to replace or remove).

program=$1
build_dir=$(cd "$(dirname "$program")" && pwd)
skip() {
  echo "[package_test] SKIP: $*" >&2
  exit 77
}
[[ $(id -u) == 0 ]] || skip "needs root to install a package"
command -v apt-get >/dev/null && command -v dpkg >/dev/null || skip "needs apt and dpkg"
command -v cpack >/dev/null || skip "needs cpack"
[[ -f $build_dir/CPackConfig.cmake ]] || skip "no CPack configuration in $build_dir"
# A sanitizer build is no program to install; the plain build's run covers it.
! grep -q '^ORVEX_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null ||
  skip "a sanitizer build is not packaged"

# One install at a time on this machine, whoever runs it: another run would
# replace or remove the package under this one. The lock is a folder holding
# the owner's pid, not an open file: a process that outlives a killed test
# (an X server) must not keep it. A lock whose owner is gone is taken over.
lock=/var/lock/orvex-package-test.d
lock_taken=0
take_lock() {
  local deadline=$((SECONDS + 240)) owner
  until mkdir "$lock" 2>/dev/null; do
    owner=$(cat "$lock/pid" 2>/dev/null) || owner=""
    if [[ -n $owner ]] && ! kill -0 "$owner" 2>/dev/null; then
      # Renamed before removal, so two runs cannot both take over one lock.
      mv "$lock" "$lock.stale.$$" 2>/dev/null && rm -rf "$lock.stale.$$"
      continue
    fi
    ((SECONDS < deadline)) || return 1
    sleep 0.5
  done
  echo $$ >"$lock/pid"
  lock_taken=1
}
release_lock() {
  if ((lock_taken)); then rm -rf "$lock"; fi
  lock_taken=0
}
take_lock || skip "another package test holds $lock"
trap release_lock EXIT
if dpkg-query -W -f='${Status}' orvex 2>/dev/null | grep -q 'install ok installed'; then
  release_lock
  skip "a package orvex is installed already (apt-get remove orvex, if a killed run left it)"
fi

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

installed=0
remove_package() {
  ((installed)) || return 0
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=300 orvex \
    >"$E2E_OUT/apt-remove.log" 2>&1 || e2e_log "removing the package failed, see apt-remove.log"
  installed=0
}
# The package goes before the X server and the clean-up of lib.sh; errexit is
# off first, or the status handed on would end the trap there.
trap 'status=$?; set +o errexit; remove_package; release_lock; (exit $status); e2e__cleanup' EXIT

pkg=$E2E_OUT/pkg
(cd "$build_dir" && cpack -G DEB -B "$pkg" >"$E2E_OUT/cpack.log" 2>&1) ||
  e2e_fail "cpack failed: $(tail -n 5 "$E2E_OUT/cpack.log")"
deb=$(ls "$pkg"/orvex_*.deb)
e2e_log "built $(basename "$deb")"
# Reproducible: a second run over the same build gives the same package bit for bit (its times
# are those of the last commit, not of the run).
(cd "$build_dir" && cpack -G DEB -B "$pkg-again" >"$E2E_OUT/cpack-again.log" 2>&1) ||
  e2e_fail "the second cpack failed: $(tail -n 5 "$E2E_OUT/cpack-again.log")"
sums=$(sha256sum "$deb" "$pkg-again"/orvex_*.deb | awk '{print $1}' | sort -u | wc -l)
((sums == 1)) || e2e_fail "two cpack runs of one build give different packages"
commit_time=$(git -C "$(dirname "${BASH_SOURCE[0]}")" log -1 --format=%ct 2>/dev/null) || commit_time=""
if [[ -n $commit_time ]]; then
  packed=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time 2>/dev/null | awk '$NF == "./usr/bin/orvex" {print $4, $5}')
  [[ $(date -ud "$packed" +%s) -le $commit_time ]] ||
    e2e_fail "/usr/bin/orvex is packed with the time $packed, after the last commit"
fi
depends=$(dpkg-deb -f "$deb" Depends)
e2e_log "Depends: $depends"
for need in fonts-ipafont-gothic adwaita-icon-theme qt6-translations-l10n libqt6widgets6 libturbojpeg0; do
  [[ $depends == *"$need"* ]] || e2e_fail "the package does not depend on $need"
done
for never in gtest benchmark; do
  [[ $depends != *"$never"* ]] || e2e_fail "a test or benchmark library became a dependency: $never"
done

if command -v lintian >/dev/null; then
  lintian "$deb" >"$E2E_OUT/lintian.log" 2>&1 || true
  grep -E '^[EW]:' "$E2E_OUT/lintian.log" >&2 || true
  ! grep -q '^E:' "$E2E_OUT/lintian.log" || e2e_fail "lintian reports errors"
else
  e2e_log "lintian is not installed: not checked"
fi

# apt brings what the package depends on; the lock may be held for a while.
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" \
  >"$E2E_OUT/apt-install.log" 2>&1 || e2e_fail "apt-get install failed: $(tail -n 5 "$E2E_OUT/apt-install.log")"
[[ -x /usr/bin/orvex ]] || e2e_fail "/usr/bin/orvex is not installed"
for f in /usr/share/applications/org.orvex.Orvex.desktop /usr/share/metainfo/org.orvex.Orvex.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/orvex.svg /usr/share/icons/hicolor/48x48/apps/orvex.png \
  /usr/share/man/man1/orvex.1.gz; do
  [[ -f $f ]] || e2e_fail "$f is not installed"
done
# The desktop database knows the viewer for JPEG files ("Open with").
if command -v update-desktop-database >/dev/null; then
  grep -q '^image/jpeg=.*org\.orvex\.Orvex\.desktop' /usr/share/applications/mimeinfo.cache ||
    e2e_fail "image/jpeg is not associated with the viewer in mimeinfo.cache"
fi
[[ $(/usr/bin/orvex --version) == "orvex "* ]] || e2e_fail "orvex --version does not answer"

mkdir -p "$E2E_TMP/pics"
convert -size 400x300 xc:'#30c050' -quality 95 "$E2E_TMP/pics/a.jpg"
convert -size 300x200 xc:'#c07020' -quality 95 "$E2E_TMP/pics/b.jpg"
# The desktop entry's Exec line with its %f filled in.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.orvex.Orvex.desktop)
[[ $exec_line == "orvex %f" ]] || e2e_fail "the desktop entry runs '$exec_line'"
e2e_start_program /usr/bin/orvex "$E2E_TMP/pics/a.jpg"
wid=$(e2e_wait_window '^a\.jpg$')
xdotool windowsize --sync "$wid" 900 700
green_box() {
  convert "$1" -fuzz 7% -fill black +opaque '#30c050' -bordercolor black -border 1 -trim \
    -format '%wx%h' info: 2>/dev/null
}
green_covers() { [[ $(green_box "$2") == "$1" ]]; }
# The picture is painted after the resize was handled: the screenshot waits for it.
shot=$(e2e_wait_screenshot "$wid" installed.png green_covers 400x300) || true
box=$(green_box "$shot")
[[ $box == 400x300 ]] || e2e_fail "the picture covers $box, not 400x300"
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the installed program exited with $E2E_STATUS"
# The listed folder is the picture's folder's parent.
path=$(e2e_setting Path)
expected="C:${E2E_TMP//\//\\}"
[[ ${path//\\\\/\\} == "$expected" ]] || e2e_fail "Path saved as '$path', not '$expected'"

remove_package
[[ ! -e /usr/bin/orvex ]] || e2e_fail "/usr/bin/orvex is still there after removal"
e2e_pass
