#!/usr/bin/env bash
# repeat.sh [--sessions S] [--rounds N] [--bin DIR] [--data DIR] [--keep DIR]
# The first moments of the program, again and again, with Orca listening:
# S sessions (each its own X display, buses and Orca; 5 by default) of N
# rounds each (10 by default) of speech.py --rounds: a start whose
# competition list is refused (the box's caption and text must be spoken), a
# start (the window's title, the list's name and its first row), the first
# request refused (the box's caption and text), Exit., a start again (in
# full, while Orca still has the ended run's window in mind), and the window
# closed.
# A race at start that loses one start in ten shows here, where one pass of
# the orca_speech test would miss it. Not part of CI (about 2 minutes per
# session of 10 rounds). Prints the tallies; exit status 0 when every check
# of every session passed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
sessions=5 rounds=10 bin=$root/build/bin data=$root/tests/atspi/data keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sessions) sessions=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "usage: repeat.sh [--sessions S] [--rounds N] [--bin DIR] [--data DIR] [--keep DIR]" >&2; exit 2 ;;
  esac
done
out=${keep:-$(mktemp -d /tmp/scorvane-repeat.XXXXXX)}
mkdir -p "$out"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
status=0
for s in $(seq "$sessions"); do
  args=(--bin "$bin" --data "$data" --rounds "$rounds")
  [ -n "$keep" ] && args+=(--keep "$out/session-$s")
  bash "$here/session.sh" /usr/bin/python3 "$here/speech.py" "${args[@]}" >"$out/session-$s.log" 2>&1 || status=1
  echo "session $s: $(grep -E '^the .*: [0-9]+ of [0-9]+$' "$out/session-$s.log" | tr '\n' ';' | sed 's/;$//')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# The sums over all sessions, kind by kind.
cat "$out"/session-*.log | awk -F': ' '/^the .*: [0-9]+ of [0-9]+$/ {
    split($2, n, " of "); done[$1] += n[1]; all[$1] += n[2]; if (!($1 in order)) { order[$1] = ++kinds; name[kinds] = $1 } }
  END { for (k = 1; k <= kinds; k++) printf "%s: %d of %d\n", name[k], done[name[k]], all[name[k]] }'
grep -h '^FAILED' "$out"/session-*.log | sed 's/^/  /' || true
[ -n "$keep" ] || rm -rf "$out"
exit "$status"
