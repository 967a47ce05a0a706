#!/usr/bin/env bash
# session.sh COMMAND [ARG...]
# Runs COMMAND where a screen reader can run beside the program and be heard
# without a sound card: a PID namespace of its own when one can be made (so
# every process started here ends with the run, and the screen reader's
# "is another one running?" check sees only this run), a private home and
# configuration folders (nothing is read from or written to the user's own),
# and then the private X display, session D-Bus and AT-SPI bus of
# tests/atspi/session.sh. COMMAND's exit status is returned.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

case "${SCORVANE_SPEECH_STEP:-}" in
"")
  for tool in orca speech-dispatcher gsettings matchbox-window-manager xdotool; do
    command -v "$tool" >/dev/null || { echo "session.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
  # --kill-child: the namespace, and everything in it, ends when this script is killed.
  if [ "$(id -u)" = 0 ] && unshare --pid --fork --mount-proc true 2>/dev/null; then
    exec env SCORVANE_SPEECH_STEP=home unshare --pid --fork --mount-proc --kill-child bash "$0" "$@"
  elif unshare --user --map-root-user --pid --fork --mount-proc true 2>/dev/null; then
    exec env SCORVANE_SPEECH_STEP=home \
      unshare --user --map-root-user --pid --fork --mount-proc --kill-child bash "$0" "$@"
  fi
  echo "session.sh: no PID namespace can be made here; running without one" >&2
  exec env SCORVANE_SPEECH_STEP=home bash "$0" "$@"
  ;;
home)
  unset SCORVANE_SPEECH_STEP
  home=$(mktemp -d /tmp/scorvane-speech.XXXXXX)
  trap 'rm -rf "$home"' EXIT
  # The screen reader, dconf, GStreamer and ALSA read and write here only.
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
         XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state"
  unset XDG_CONFIG_DIRS XDG_DATA_DIRS SPEECHD_ADDRESS
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  status=0
  bash "$here/../atspi/session.sh" "$@" || status=$?
  exit "$status"
  ;;
esac
