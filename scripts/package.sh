#!/usr/bin/env bash
# Makes the Debian package scorvane_<version>_<arch>.deb with CPack from the
# build in build/ (or $SCORVANE_BUILD_DIR), building first only what the
# package holds: the target package_contents, which depends on what the
# install rules (cmake/Install.cmake) install. An empty build folder will do.
# The package lands in the build folder's packages/; its path is the last
# line printed.
#
# Install it with: sudo apt install ./build/packages/scorvane_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SCORVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
# The build's own output goes to standard error: its errors are seen, and the
# package's path stays the last line of standard output.
bash "$root/scripts/build.sh" --target package_contents >&2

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
