#!/usr/bin/env bash
# The program's catalogues of translations (po/): the template extracted from
# the code, and each language's catalogue checked against it.
#   scripts/catalogues.sh extract   writes po/scorvane.pot from the code
#   scripts/catalogues.sh update    extracts, then merges the template into every po/<lang>.po
#   scripts/catalogues.sh check     fails when the template is not what the code says, or a
#                                   catalogue lacks a message, has an untranslated or fuzzy one,
#                                   or does not pass msgfmt --check
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
pot=po/scorvane.pot

# The template as the code has it, written to $1.
extract() {
  local sources
  mapfile -t sources < <(git ls-files -- 'format/*.?pp' 'service/*.?pp' 'shell/*.?pp' 'screens/*.?pp' 'launcher/*.?pp' | sort)
  xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=tr --keyword=trn:1,2 --keyword=N_ \
    --keyword=counted:2,3 --keyword=tr_in:1c,2 --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
    --package-name=Scorvane --package-version=0.1 --msgid-bugs-address=translations@scorvane.invalid \
    --copyright-holder="Scorvane's developers" -o "$1" "${sources[@]}"
  # The template's date is no part of what it says.
  sed -i '/^"POT-Creation-Date:/d' "$1"
}

# The messages of a catalogue or template, one per line, without its header.
messages() {
  msgcat --no-wrap --no-location --sort-output "$1" 2>/dev/null |
    awk '/^msgctxt|^msgid|^msgid_plural/ {print}' | grep -v '^msgid ""$' || true
}

case "${1:-check}" in
  extract)
    extract "$pot"
    echo "po/scorvane.pot: $(grep -c '^msgid ' "$pot") messages (header included)"
    ;;
  update)
    extract "$pot"
    while read -r lang; do
      [ -n "$lang" ] || continue
      msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap "po/$lang.po" "$pot"
    done < po/LINGUAS
    ;;
  check)
    status=0
    fresh=$(mktemp)
    trap 'rm -f "$fresh"' EXIT
    extract "$fresh"
    if ! diff <(messages "$fresh") <(messages "$pot") >/dev/null; then
      echo "po/scorvane.pot is not what the code says; run scripts/catalogues.sh update:"
      diff <(messages "$fresh") <(messages "$pot") | sed -n "1,20p" || true
      status=1
    fi
    while read -r lang; do
      [ -n "$lang" ] || continue
      po="po/$lang.po"
      if [ ! -f "$po" ]; then
        echo "$po: missing"; status=1; continue
      fi
      if ! diff <(messages "$fresh") <(messages "$po") >/dev/null; then
        echo "$po: its messages are not the code's:"
        diff <(messages "$fresh") <(messages "$po") | sed -n "1,20p" || true
        status=1
      fi
      if ! said=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
        echo "$po: $said"; status=1; continue
      fi
      echo "$po: $said"
      if grep -Eq 'untranslated|fuzzy' <<<"$said"; then
        status=1
      fi
    done < po/LINGUAS
    exit $status
    ;;
  *)
    echo "usage: $0 extract|update|check" >&2
    exit 2
    ;;
esac
