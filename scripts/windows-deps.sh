#!/usr/bin/env bash
# Builds the libraries of the Windows build from Debian's own source packages
# with the MinGW-w64 cross compiler, into a cache folder keyed by their
# versions and flags, so that only the first run pays for them.
#
#   bash scripts/windows-deps.sh        prints the variables the build needs
#                                       (SCORVANE_WIN_* = folder) on stdout
#
# The cache is ${SCORVANE_WINDOWS_CACHE:-~/.cache/scorvane-windows}. Sources
# come from `apt-get source` through a temporary deb-src entry that is always
# removed again; GoogleTest comes from /usr/src/googletest, nlohmann json is
# header-only (/usr/include), zlib is Debian's libz-mingw-w64-dev.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${SCORVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/scorvane-windows}
host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib RC=$host-windres
jobs=$(nproc)
mkdir -p "$cache/src"

log() { echo "windows-deps: $*" >&2; }

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
apt_wait=(-o DPkg::Lock::Timeout=900)

# The version of Debian's package $1 that apt would install now (a binary
# rebuild's "+bN" taken off, which is the version of its source): the cache key
# follows Debian's updates of it.
source_version() {
  local v
  v=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ {print $2}')
  if [ -z "$v" ] || [ "$v" = "(none)" ]; then v=$(dpkg-query -W -f='${Version}' "$1"); fi
  echo "${v%+b[0-9]*}"
}

toolchain_id="$($CXX -dumpfullversion)/$(source_version g++-mingw-w64-x86-64-posix)/$(source_version mingw-w64-x86-64-dev)"

# A short digest of whatever a build depends on besides its source.
digest() { printf '%s\n' "$@" "$toolchain_id" | sha256sum | cut -c1-12; }

# --- temporary deb-src entry --------------------------------------------------
srclist=/etc/apt/sources.list.d/scorvane-windows-src.sources
have_srclist=0
remove_srclist() {
  if [ "$have_srclist" = 1 ]; then
    $SUDO rm -f "$srclist"
    $SUDO apt-get "${apt_wait[@]}" update -qq || true
    have_srclist=0
  fi
}
trap remove_srclist EXIT
trap 'exit 130' INT TERM

add_srclist() {
  [ "$have_srclist" = 1 ] && return
  have_srclist=1
  # The same archives as the machine's binary packages, as deb-src.
  local from
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    from=$(sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
  else
    from=$(grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print "Types: deb-src\nURIs: "$2"\nSuites: "$3"\nComponents: "$4"\n"}')
  fi
  printf '%s\n' "$from" | $SUDO tee "$srclist" >/dev/null
  $SUDO apt-get "${apt_wait[@]}" update -qq
}

# Unpacks Debian's source package $1 (patches applied) into the cache once
# and prints its folder. Version $2 is asked for first; when the archive no
# longer serves it, the newest version it does serve.
debian_source() {
  local pkg=$1 ver=$2 dir="$cache/src/$1_$2"
  if [ ! -f "$dir/.done" ]; then
    add_srclist
    local tmp v ok=0; tmp=$(mktemp -d "$cache/src/fetch.XXXXXX")
    for v in "$ver" $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -r -V); do
      log "fetching the Debian source of $pkg $v"
      rm -rf "${tmp:?}"/*
      if (cd "$tmp" && apt-get "${apt_wait[@]}" source -qq --download-only "$pkg=$v" >/dev/null 2>&1 \
          && dpkg-source -q -x ./*.dsc tree >/dev/null 2>&1); then
        ok=1; break
      fi
    done
    if [ "$ok" != 1 ]; then rm -rf "$tmp"; log "cannot fetch the source of $pkg"; return 1; fi
    rm -rf "$dir"
    mv "$tmp/tree" "$dir"
    rm -rf "$tmp"
    touch "$dir/.done"
  fi
  echo "$dir"
}

# Runs the build "$2..." for library $1 into a fresh folder ($out in the
# build's environment) unless the cache has it; prints the folder.
cached_build() {
  local name=$1; shift
  local out="$cache/$name"
  if [ ! -f "$out/.done" ]; then
    local started=$SECONDS
    log "building $name (once; kept in $out)"
    rm -rf "$out" "$out.tmp"
    mkdir -p "$out.tmp/build"
    local rc=0
    set +e
    (set -e; cd "$out.tmp/build"; out="$out" "$@") >"$out.tmp/build.log" 2>&1
    rc=$?
    set -e
    if [ "$rc" != 0 ]; then
      log "building $name failed; the last lines of $out.tmp/build.log:"
      tail -n 30 "$out.tmp/build.log" >&2
      return 1
    fi
    # Installed into its final folder (tools such as wx-config remember it),
    # built in a side folder that goes; the mark says the folder is whole.
    mkdir -p "$out"
    cp "$out.tmp/build.log" "$out/build.log"
    rm -rf "$out.tmp"
    echo "$((SECONDS - started))" >"$out/.seconds"
    touch "$out/.done"
    log "built $name in $((SECONDS - started)) s"
  fi
  echo "$out"
}

# --- wxWidgets for MSW, static, with accessibility ---------------------------
# Debian's source leaves out zlib, libpng, libjpeg, libtiff and expat; the
# program needs none of them, nor the sub-libraries beyond base and core.
wx_flags=(--host=$host --build=x86_64-pc-linux-gnu --disable-shared --enable-unicode
  --enable-accessibility --enable-pch --disable-debug_info
  --without-zlib --without-libpng --without-libjpeg --without-libtiff --without-expat
  --without-liblzma --without-opengl --without-regex --without-nanosvg
  --disable-xrc --disable-html --disable-htmlhelp --disable-aui --disable-propgrid
  --disable-ribbon --disable-stc --disable-richtext --disable-mediactrl --disable-webview
  --disable-sound --disable-svg)
build_wx() {
  "$wx_src/configure" --prefix="$out" "${wx_flags[@]}" CXXFLAGS="-O2" CFLAGS="-O2"
  make -j"$jobs"
  make install
}

# --- libcurl with Schannel (Windows' own TLS and certificate store) and zlib --
curl_flags=(--host=$host --build=x86_64-pc-linux-gnu --disable-shared --enable-static
  --with-schannel --without-openssl --with-zlib=/usr/$host --without-brotli --without-zstd
  --without-libpsl --without-libidn2 --without-nghttp2 --without-libssh2 --without-librtmp
  --disable-ldap --disable-ldaps --disable-rtsp --disable-dict --disable-telnet --disable-tftp
  --disable-pop3 --disable-imap --disable-smtp --disable-gopher --disable-mqtt --disable-smb
  --disable-ftp --disable-file --disable-manual --disable-maintainer-mode --disable-dependency-tracking)
build_curl() {
  # A copy: configure and make write into the source tree.
  cp -a "$curl_src" src
  cd src
  ./configure --prefix="$out" "${curl_flags[@]}" CFLAGS="-O2"
  make -j"$jobs" -C lib
  make -C lib install
  make -C include install
  make install-pkgconfigDATA
}

# --- GoogleTest from Debian's /usr/src/googletest ----------------------------
gtest_flags=(-DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF)
build_gtest() {
  cmake -S /usr/src/googletest -B . -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$out" "${gtest_flags[@]}"
  cmake --build . -- -j"$jobs"
  cmake --install .
}

# --- the zone data and the date library's source -----------------------------
# The zone data as the date library reads it (the text rules, no compiled
# files), with CLDR's table from Windows' zone names to the database's names.
cldr_zones=/usr/share/unicode/cldr/common/supplemental/windowsZones.xml
build_tzdata() {
  mkdir -p "$out/tzdata"
  local f
  for f in africa antarctica asia australasia backward etcetera europe northamerica southamerica leapseconds; do
    # Without the indented comments (such as "#STDOFF"), which the date
    # library would otherwise print as lines it does not understand.
    sed -E '/^[[:space:]]+#/d' "$tzdata_src/$f" >"$out/tzdata/$f"
  done
  for f in version zone.tab zone1970.tab iso3166.tab LICENSE; do
    if [ -f "$tzdata_src/$f" ]; then cp "$tzdata_src/$f" "$out/tzdata/"; fi
  done
  cp "$cldr_zones" "$out/tzdata/windowsZones.xml"
}
build_date() {
  mkdir -p "$out"
  cp -a "$date_src/include" "$date_src/src" "$date_src/LICENSE.txt" "$out/"
}

# --- nlohmann json: Debian's headers, copied (the system's /usr/include must
# not reach the Windows compiler) ---------------------------------------------
build_json() {
  mkdir -p "$out/include"
  cp -a /usr/include/nlohmann "$out/include/"
}

wx_ver=$(source_version libwxgtk3.2-dev)
curl_ver=$(source_version libcurl4-openssl-dev)
tzdata_ver=$(source_version tzdata)
date_ver=$(source_version libhowardhinnant-date-dev)
gtest_ver=$(source_version googletest)
cldr_ver=$(source_version unicode-cldr-core)
zlib_ver=$(source_version libz-mingw-w64-dev)
json_ver=$(source_version nlohmann-json3-dev)

wx_key="wx-$wx_ver-$(digest "${wx_flags[@]}" 1)"
curl_key="curl-$curl_ver-$(digest "${curl_flags[@]}" "$zlib_ver" 1)"
gtest_key="gtest-$gtest_ver-$(digest "${gtest_flags[@]}" "$(cat "$root/cmake/mingw-w64-x86_64.cmake")" 1)"
tzdata_key="tzdata-$tzdata_ver-cldr-$cldr_ver-2"
date_key="date-$date_ver-1"
json_key="json-$json_ver-1"

need_src() { [ -f "$cache/$1/.done" ] && echo "" || debian_source "$2" "$3"; }

wx_src=$(need_src "$wx_key" wxwidgets3.2 "$wx_ver")
curl_src=$(need_src "$curl_key" curl "$curl_ver")
tzdata_src=$(need_src "$tzdata_key" tzdata "$tzdata_ver")
date_src=$(need_src "$date_key" howardhinnant-date "$date_ver")
remove_srclist

# SCORVANE_WIN_DEPS_ONLY="curl gtest" builds just those (to build several at once).
if [ -n "${SCORVANE_WIN_DEPS_ONLY:-}" ]; then
  for lib in $SCORVANE_WIN_DEPS_ONLY; do
    key_var="${lib}_key"
    cached_build "${!key_var}" "build_$lib" >/dev/null
  done
  exit 0
fi

wx_dir=$(cached_build "$wx_key" build_wx)
curl_dir=$(cached_build "$curl_key" build_curl)
gtest_dir=$(cached_build "$gtest_key" build_gtest)
tzdata_dir=$(cached_build "$tzdata_key" build_tzdata)
date_dir=$(cached_build "$date_key" build_date)
json_dir=$(cached_build "$json_key" build_json)

cat <<VARS
SCORVANE_WIN_WX=$wx_dir
SCORVANE_WIN_CURL=$curl_dir
SCORVANE_WIN_GTEST=$gtest_dir
SCORVANE_WIN_TZDATA=$tzdata_dir/tzdata
SCORVANE_WIN_DATE=$date_dir
SCORVANE_WIN_JSON=$json_dir
VARS
