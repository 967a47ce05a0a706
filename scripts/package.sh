#!/usr/bin/env bash
# Makes the Debian package scorvane_<version>_<arch>.deb with CPack from the
# build in build/ (or $SCORVANE_BUILD_DIR), building first only what the
# package holds. The package lands in the build folder's packages/; its path
# is the last line printed.
#
# Install it with: sudo apt install ./build/packages/scorvane_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SCORVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target Scorvane --target scorvane-standin --target scorvane_data >/dev/null

out=$build/packages
rm -rf "$out"
mkdir -p "$out"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
rm -rf "$out/_CPack_Packages"
deb=$(find "$out" -maxdepth 1 -name 'scorvane_*.deb' -print -quit)
[ -n "$deb" ] || { echo "package.sh: cpack made no package" >&2; cat "$out/cpack.log" >&2; exit 1; }
echo "$deb"
