#!/usr/bin/env bash
# Runs every command line of commands.table and compares its exit status and the first line
# of its output (stdout, or stderr when stdout is empty). A first line ending in "..." matches
# any line that starts with the text before it.
set -uo pipefail
KEDAI="$1"
TABLE="$(dirname "$0")/commands.table"
export KEDAI_BIN="$KEDAI"
T=$(mktemp -d)
mkdir -p "$T/scratch"
trap 'rm -rf "$T"' EXIT
pass=0
fail=0
skipped=0
n=0
# A build without the windowed player (the sanitizer build) answers every `kedai play` alike;
# its rows are left out there and counted as skipped.
has_player=1
"$KEDAI" play --help >/dev/null 2>&1 || has_player=0
while IFS= read -r row; do
  n=$((n + 1))
  case "$row" in ''|'#'*) continue ;; esac
  want_rc=${row%% | *}
  rest=${row#* | }
  want_line=${rest%% | *}
  cmd=${rest#* | }
  if [ $has_player = 0 ] && [[ "$cmd" == "kedai play"* ]]; then skipped=$((skipped + 1)); continue; fi
  # "kedai" in a command is the binary under test.
  SCRATCH="$T/scratch" bash -c 'set -o pipefail; kedai() { "$KEDAI_BIN" "$@"; }; eval "$1"' _ "$cmd" >"$T/out" 2>"$T/err" </dev/null
  rc=$?
  line=$(head -n 1 "$T/out")
  [ -s "$T/out" ] || line=$(head -n 1 "$T/err")
  ok=1
  [ "$rc" = "$want_rc" ] || ok=0
  if [[ "$want_line" == *... ]]; then
    [[ "$line" == "${want_line%...}"* ]] || ok=0
  else
    [ "$line" = "$want_line" ] || ok=0
  fi
  if [ $ok = 1 ]; then pass=$((pass + 1)); else
    fail=$((fail + 1))
    echo "FAIL (commands.table line $n): $cmd"
    echo "  want: $want_rc | $want_line"
    echo "  got:  $rc | $line"
  fi
done < "$TABLE"
echo "$pass passed, $fail failed, $skipped skipped (no windowed player in this build)"
[ $fail -eq 0 ]
