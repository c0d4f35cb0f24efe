#!/usr/bin/env bash
# Rewrites golden/ from the given build's sample runs (review the diff before committing).
# Usage: tests/samples/regen.sh [KEDAI]   (default build/kedai)
set -euo pipefail
cd "$(dirname "$0")/../.."
KEDAI="${1:-build/kedai}"
. tests/samples/runs.sh
mkdir -p tests/samples/golden
while read -r name args; do
  # shellcheck disable=SC2086
  run_sample "$KEDAI" tests/samples/golden "$name" $args || { cat "tests/samples/golden/$name.stderr" >&2; exit 1; }
  rm -f "tests/samples/golden/$name.stderr"
done < <(sample_runs)
echo "rewrote tests/samples/golden/ from $KEDAI"
