#!/usr/bin/env bash
# check.sh BUILD_DIR PYTHON
# The Debian package as a user gets it: makes it with scripts/package.sh in a
# build folder of its own, BUILD_DIR/package-test, emptied first (so the
# package is made as from a fresh clone, and a target the install rules need
# but package.sh does not build fails here), then
#  - desktop-file-validate and appstreamcli validate-tree on what it installs:
#    no error and no warning;
#  - lintian on the package: no error (its warnings are printed);
#  - what lies where once it is unpacked (dpkg-deb -x into a temporary root);
#  - every file that its desktop entry, AppStream metadata and manual pages
#    name is in it (names.py), and names.py misses none of them hidden;
#  - the unpacked scorvane-settings with an empty home: its dialog read
#    through AT-SPI, closed with status 0 (settings_start.py);
#  - the unpacked launcher against the unpacked stand-in and its data: the
#    competition list read back through AT-SPI, then "Exit." and status 0;
#  - the unpacked launcher without its library: one line and status 1.
# Prints "N passed, N failed" last; the exit status is 1 when a check failed.
set -uo pipefail
build=$(cd "$1" && pwd)
python=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

passed=0
failed=0
check() {  # check NAME COMMAND...: passes when COMMAND succeeds
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok $name"
  else
    failed=$((failed + 1))
    echo "FAILED $name"
  fi
}
quiet() { [ -z "$1" ]; }   # passes on empty text

work=$(mktemp -d "${TMPDIR:-/tmp}/scorvane-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

own_build=$build/package-test
rm -rf "$own_build"
deb=$(SCORVANE_BUILD_DIR=$own_build bash "$root/scripts/package.sh" | tail -n 1)
if [ ! -f "$deb" ]; then
  echo "FAILED the package is made"
  echo "0 passed, 1 failed"
  exit 1
fi
version=$(sed -n 's/^project(Scorvane .*VERSION \([0-9.]*\)).*/\1/p' "$root/CMakeLists.txt")
check "the package is named scorvane_${version}_$(dpkg --print-architecture).deb" \
  [ "$(basename "$deb")" = "scorvane_${version}_$(dpkg --print-architecture).deb" ]
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Package Version Architecture Section Priority Maintainer Installed-Size Depends

# --- Control fields ------------------------------------------------------------
for field in Section Priority Maintainer Description Depends; do
  check "the control field $field is there" test -n "$(dpkg-deb -f "$deb" "$field")"
done
check "no made-up Homepage" test -z "$(dpkg-deb -f "$deb" Homepage)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libwxgtk3.2 libcurl4 libsecret-1-0 tzdata; do
  check "Depends names $lib" grep -q "\b$lib" <<<"$depends"
done

# --- Unpacked ------------------------------------------------------------------
tree=$work/root
dpkg-deb -x "$deb" "$tree"
usr=$tree/usr
check "the launcher is on the PATH as Scorvane" test -x "$usr/bin/Scorvane"
check "and as scorvane, a link to it" test "$(readlink "$usr/bin/scorvane")" = Scorvane
check "the stand-in is on the PATH" test -x "$usr/bin/scorvane-standin"
check "the settings dialog is on the PATH as scorvane-settings" test -x "$usr/bin/scorvane-settings"
library=$(find "$usr/lib" -name libprogram.so)
check "one library, in a folder of the program's own" \
  test "$library" = "$usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/scorvane/libprogram.so"
check "the stand-in's data" test -f "$usr/share/scorvane/data/competitions.json"
check "the scalable icon" test -f "$usr/share/icons/hicolor/scalable/apps/org.scorvane.Scorvane.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/org.scorvane.Scorvane.png
  check "the ${size}x${size} icon is a PNG of that size" \
    grep -q "PNG image data, $size x $size," <<<"$(file -b "$png" 2>&1)"
done
for page in scorvane scorvane-standin; do
  check "the manual page $page(1), compressed" gzip -t "$usr/share/man/man1/$page.1.gz"
done
check "man Scorvane finds the same page" test "$(readlink "$usr/share/man/man1/Scorvane.1.gz")" = scorvane.1.gz
check "and man scorvane-settings" test "$(readlink "$usr/share/man/man1/scorvane-settings.1.gz")" = scorvane.1.gz
check "every setting and exit status is in the manual page" bash -c '
  text=$(zcat "$1")
  for word in SCORVANE_BASE_URL SCORVANE_TOKEN scorvane.ini SCORVANE_STANDIN_TOKEN "EXIT STATUS" "https://" \
              "SETTINGS DIALOG" "scorvane\\-settings" keyring; do
    grep -qF -- "$word" <<<"$text" || { echo "  missing: $word"; exit 1; }
  done' _ "$usr/share/man/man1/scorvane.1.gz"
check "copyright and changelog" test -f "$usr/share/doc/scorvane/copyright" -a -f "$usr/share/doc/scorvane/changelog.gz"
# A new version is named alike in the changelog, the AppStream releases and the manual page.
check "the changelog's newest entry is version $version" \
  test "$(zcat "$usr/share/doc/scorvane/changelog.gz" | sed -n '1s/^scorvane (\([^)]*\)).*/\1/p')" = "$version"
check "the AppStream metadata's newest release is version $version" \
  grep -q "<release version=\"$version\"" <(grep -m1 "<release " "$usr/share/metainfo/org.scorvane.Scorvane.metainfo.xml")
for page in scorvane scorvane-standin; do
  check "the manual page $page(1) is of version $version" \
    grep -q "^\.TH .*\"Scorvane $version\"" <(zcat "$usr/share/man/man1/$page.1.gz")
done
stray=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
check "every file belongs to root" quiet "$stray"
# Nothing runs on install or removal: removing the package leaves no trace.
dpkg-deb -e "$deb" "$work/control"
check "no maintainer scripts" test "$(ls "$work/control" | tr '\n' ' ')" = "control md5sums "

# --- What the package's own files name ---------------------------------------------
check "every file that the desktop entry, the AppStream metadata and the manual pages name is in the package" \
  "$python" "$here/names.py" "$tree"
# Each of these is named there; hidden, it must be told missing, by name.
mkdir "$work/hidden"
for named in usr/bin/scorvane-settings usr/bin/Scorvane usr/bin/scorvane-standin \
             usr/share/applications/org.scorvane.Scorvane.desktop usr/share/icons/hicolor \
             usr/share/man/man1/scorvane-standin.1.gz usr/share/man/man1/scorvane-settings.1.gz \
             usr/share/scorvane/data "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/scorvane/libprogram.so"; do
  mv "$tree/$named" "$work/hidden/"
  said=$("$python" "$here/names.py" "$tree" 2>&1)
  status=$?
  mv "$work/hidden/$(basename "$named")" "$tree/$named"
  check "without $named the check of the names fails and tells it" \
    bash -c '[ "$1" -eq 1 ] && grep -q "^  missing: .* names .*$(basename "$3")" <<<"$2"' _ "$status" "$said" "$named"
done

# --- freedesktop and AppStream ---------------------------------------------------
desktop=$usr/share/applications/org.scorvane.Scorvane.desktop
said=$(desktop-file-validate "$desktop" 2>&1)
status=$?
[ -n "$said" ] && echo "$said"
check "desktop-file-validate: no error or warning" test "$status" -eq 0 -a -z "$said"
check "the desktop entry starts the command on the PATH" \
  test -x "$usr/bin/$(sed -n '/^\[Desktop Entry\]/,/^\[Desktop Action/s/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
check "the desktop entry's action Settings starts scorvane-settings on the PATH" \
  test "$(sed -n '/^\[Desktop Action Settings\]/,/^\[/s/^Exec=//p' "$desktop")" = scorvane-settings
check "the desktop entry's icon is installed" \
  test -f "$usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$desktop").svg"
# The metadata with what it names around it: the desktop entry and the icon.
said=$(appstreamcli validate-tree --no-net --explain "$tree" 2>&1)
status=$?
echo "$said"
check "appstreamcli validate-tree: no error or warning" bash -c '[ "$1" -eq 0 ] && ! grep -qE "^ *(E|W):" <<<"$2"' _ "$status" "$said"

# --- lintian -------------------------------------------------------------------
# Not as root, as lintian asks, when an unprivileged user can read the package.
as_user=()
if [ "$(id -u)" -eq 0 ] && runuser -u nobody -- test -r "$deb" 2>/dev/null; then
  as_user=(runuser -u nobody -- env HOME=/tmp TMPDIR=/tmp)
fi
said=$("${as_user[@]}" lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)
status=$?
echo "lintian:"
[ -n "$said" ] && sed 's/^/  /' <<<"$said"
check "lintian: no error" bash -c '[ "$1" -eq 0 ] && ! grep -q "^E: " <<<"$2"' _ "$status" "$said"

while read -r lang; do
  [ -n "$lang" ] && check "the catalogue of $lang" msgunfmt -o /dev/null "$usr/share/locale/$lang/LC_MESSAGES/scorvane.mo"
done <"$root/po/LINGUAS"

# --- The unpacked program ----------------------------------------------------------
check "the unpacked launcher shows the competition list of the unpacked stand-in, and Exit. gives 0" \
  bash "$root/tests/atspi/session.sh" "$python" "$root/tests/atspi/walk.py" --first-screen \
  --bin "$usr/bin" --data "$usr/share/scorvane/data"
check "in German, from the catalogue installed with it" \
  bash "$root/tests/atspi/session.sh" "$python" "$root/tests/atspi/walk.py" --first-screen --language de_DE.UTF-8 \
  --bin "$usr/bin" --data "$usr/share/scorvane/data"

check "the unpacked scorvane-settings, started with an empty home, shows its dialog and ends with 0" \
  bash "$root/tests/atspi/session.sh" "$python" "$here/settings_start.py" --bin "$usr/bin"

# Without --data the unpacked stand-in serves the unpacked data set (marked
# here, so that it differs from the source tree's).
printf '\n' >>"$usr/share/scorvane/data/competitions.json"
check "the stand-in serves the data installed with it" "$python" - "$usr" <<'PY'
import os, secrets, subprocess, sys, urllib.request
usr = sys.argv[1]
token = secrets.token_hex(16)
standin = subprocess.Popen([os.path.join(usr, "bin", "scorvane-standin"), "--port", "0"], stdout=subprocess.PIPE,
                           text=True, env=dict(os.environ, SCORVANE_STANDIN_TOKEN=token))
try:
    port = int(standin.stdout.readline().rsplit(":", 1)[1])
    ask = urllib.request.Request(f"http://127.0.0.1:{port}/v4/competitions", headers={"X-Auth-Token": token})
    direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))   # loopback, never a proxy
    with direct.open(ask, timeout=10) as answer, \
            open(os.path.join(usr, "share", "scorvane", "data", "competitions.json"), "rb") as f:
        sys.exit(0 if answer.read() == f.read() else 1)
finally:
    standin.terminate()
    standin.wait(timeout=10)
PY

# Without its library the launcher says so, rather than finding one elsewhere.
rm "$library"
said=$(env -u SCORVANE_BASE_URL -u SCORVANE_TOKEN "$usr/bin/scorvane" 2>&1)
status=$?
check "without its library the launcher ends with status 1 and one line" \
  bash -c '[ "$1" -eq 1 ] && [ "$(wc -l <<<"$2")" -eq 1 ] && grep -q "cannot load the library program" <<<"$2"' \
  _ "$status" "$said"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
