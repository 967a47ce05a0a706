#!/usr/bin/env bash
# Cross-builds Scorvane for 64-bit Windows with Debian's MinGW-w64 into
# build-windows/ (or $SCORVANE_WINDOWS_BUILD_DIR):
#   Scorvane.exe, program.dll, tzdata/      the program, ready to run
#   tests/                                  the Windows tests (scripts/test-windows.sh)
#   Scorvane-<version>-windows-x64.zip       the portable program
#   Scorvane-<version>-windows-x64-setup.exe the installer (per user, no administrator)
# The libraries come from Debian's source packages, built once into
# ~/.cache/scorvane-windows (scripts/windows-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${SCORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}
started=$SECONDS

bash "$root/scripts/install-deps-windows.sh"

# The libraries' folders, as NAME=folder lines.
deps=()
while IFS= read -r line; do
  case "$line" in SCORVANE_WIN_*=*) deps+=("-D$line") ;; esac
done < <(bash "$root/scripts/windows-deps.sh")
[ ${#deps[@]} -ge 6 ] || { echo "build-windows: the Windows libraries are missing" >&2; exit 1; }
echo "build-windows: libraries ready after $((SECONDS - started)) s"

# Configured and built as every build is (through ccache when it is there).
SCORVANE_BUILD_DIR=$out bash "$root/scripts/build.sh" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release "${deps[@]}"

# The packages, from the tree a user gets.
version=$(cat "$out/version.txt")
name="Scorvane-$version-windows-x64"
stage="$out/package/Scorvane"
rm -rf "$out/package"
cmake --install "$out" --prefix "$stage" >/dev/null
x86_64-w64-mingw32-strip "$stage/Scorvane.exe" "$stage/ScorvaneSettings.exe" "$stage/program.dll"

rm -f "$out/$name.zip"
(cd "$out/package" && zip -qr -X "$out/$name.zip" Scorvane)

# The installer installs exactly the staged files, and its uninstaller
# removes exactly those (and then the folders, when empty): both lists are
# written from the staged tree.
files="$out/package/files.nsh"
win() { local p=${1#./}; echo "${p//\//\\}"; }
{
  echo '!macro ScorvaneInstallFiles'
  while read -r f; do
    dir=$(dirname "$f")
    if [ "$dir" = . ]; then echo '  SetOutPath "$INSTDIR"'; else echo "  SetOutPath \"\$INSTDIR\\$(win "$dir")\""; fi
    echo "  File \"$stage/${f#./}\""
  done < <(cd "$stage" && find . -type f | sort)
  echo '!macroend'
  echo '!macro ScorvaneRemoveFiles'
  while read -r f; do echo "  Delete \"\$INSTDIR\\$(win "$f")\""; done < <(cd "$stage" && find . -type f | sort)
  while read -r d; do echo "  RMDir \"\$INSTDIR\\$(win "$d")\""; done < <(cd "$stage" && find . -mindepth 1 -type d | sort -r)
  echo '!macroend'
} >"$files"

size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DVERSION4="$(cat "$out/version4.txt")" -DSIZE_KB="$size_kb" \
  -DFILES="$files" -DICON="$out/windows/scorvane.ico" -DOUTFILE="$out/$name-setup.exe" \
  "$root/windows/installer.nsi"

echo "build-windows: done in $((SECONDS - started)) s"
ls -l "$out/Scorvane.exe" "$out/ScorvaneSettings.exe" "$out/program.dll" "$out/$name.zip" "$out/$name-setup.exe"
