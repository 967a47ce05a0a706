#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libwxgtk3.2-dev libgtk-3-dev
  libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev
  libhowardhinnant-date-dev tzdata
  libcpp-httplib-dev libssl-dev
  googletest libgtest-dev
  xvfb xauth x11-apps xdotool imagemagick libx11-dev libxdamage-dev
  dbus at-spi2-core python3-pyatspi python3-gi gir1.2-atspi-2.0 python3-xlib
  clang libclang-rt-14-dev
  openssl
)
# --- the screen reader's speech test (tests/orca) ---------------------------
packages+=(
  orca speech-dispatcher espeak-ng matchbox-window-manager
  dconf-gsettings-backend dconf-service libglib2.0-bin util-linux
  gir1.2-gtk-3.0   # the notification popups the tests' notification service shows
)
# --- end of the screen reader's speech test ---------------------------------

# The Linux package: icons drawn from the SVG, and Debian's and freedesktop's
# own checks of the package, its desktop entry and its AppStream metadata.
packages+=(
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream man-db
)
# The token in the desktop's keyring (the Secret Service, through libsecret),
# and for its tests a keyring daemon of their own and secret-tool to look in it.
packages+=(
  libsecret-1-dev gnome-keyring libsecret-tools
)
# The program in the user's language: the catalogues (msgfmt, xgettext), the
# dates in words of each language (ICU), the toolkit's own catalogue, and the
# locales the tests and the run command start the program in.
packages+=(
  gettext libicu-dev wx3.2-i18n locales
  python3-icu   # the walks in other languages work out the dates as ICU writes them
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# The locales of the languages the program speaks, generated once.
make_locales() {
  local wanted=(de_DE es_ES fr_FR pt_BR it_IT ar_EG) need=()
  for l in "${wanted[@]}"; do
    locale -a 2>/dev/null | grep -qix "${l}.utf8" || need+=("$l")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  for l in "${need[@]}"; do
    grep -qx "${l}.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "${l}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
}

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

if [ ${#missing[@]} -eq 0 ]; then
  make_locales
  exit 0
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
make_locales
