#!/usr/bin/env bash
# Every sample run gives byte for byte the dump and trace kept in golden/.
# Usage: tests/samples/check.sh KEDAI   (from the source tree; regen.sh rewrites golden/)
set -uo pipefail
cd "$(dirname "$0")/../.."
KEDAI="$1"
. tests/samples/runs.sh
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail=0
while read -r name args; do
  # shellcheck disable=SC2086
  if ! run_sample "$KEDAI" "$T" "$name" $args; then
    echo "FAIL: $name: the run failed: $(head -c 2000 "$T/$name.stderr")"; fail=1; continue
  fi
  for kind in dump.json trace.jsonl; do
    if ! cmp -s "tests/samples/golden/$name.$kind" "$T/$name.$kind"; then
      echo "FAIL: $name.$kind differs from tests/samples/golden/$name.$kind:"
      diff "tests/samples/golden/$name.$kind" "$T/$name.$kind" | head -20
      fail=1
    fi
  done
done < <(sample_runs)
[ $fail -eq 0 ] && echo "sample runs: dumps and traces match golden/"
exit $fail
