#!/usr/bin/env bash
# Builds what running needs (the launcher, the library and the stand-in
# service and the catalogues, no tests) and runs Scorvane against the stand-in,
# in the language of LANG (LANG=de_DE.UTF-8 for German), with a fresh
# random token. Without a display it runs under Xvfb, saves a screenshot to
# build/screenshot.png and ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target Scorvane --target scorvane-standin --target catalogues
bin=$root/build/bin

work=$(mktemp -d)
cleanup() {
  [ -n "${standin_pid:-}" ] && kill "$standin_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
SCORVANE_STANDIN_TOKEN=$token "$bin/scorvane-standin" --port 0 --today --live >"$work/standin.out" &
standin_pid=$!
for _ in $(seq 100); do
  grep -q 'listening on' "$work/standin.out" 2>/dev/null && break
  sleep 0.05
done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/standin.out")
[ -n "$port" ] || { echo "the stand-in service did not start" >&2; exit 1; }

export SCORVANE_BASE_URL="http://127.0.0.1:$port/v4/"
export SCORVANE_TOKEN="$token"

if [ -n "${DISPLAY:-}" ]; then
  "$bin/Scorvane"
else
  echo "No display: running under Xvfb and saving a screenshot to build/screenshot.png"
  bash "$root/scripts/on-display.sh" bash -c '
    "$1" & pid=$!
    sleep 4
    import -window root "$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' _ "$bin/Scorvane" "$root/build/screenshot.png"
fi
