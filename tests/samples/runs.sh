# The sample runs whose dumps and traces are kept in golden/: the runs of scripts/run plus
# the tour. Sourced by check.sh and regen.sh; each line is a name and kedai run's arguments.
sample_runs() {
  cat <<'RUNS'
level1 scenes/level1.json --seconds 18 --input scenes/level1.input.json
lava_tower scenes/lava_tower.json --seconds 8 --input scenes/lava_tower.input.json
level2 scenes/level2.json --seconds 12 --input scenes/level2.input.json
stall scenes/stall.json --seconds 1152.8
topdown scenes/topdown.json --seconds 8 --input scenes/topdown.input.json
levelselect scenes/levelselect_game.json --seconds 2 --input scenes/levelselect.input.json
tour scenes/tour.json --seconds 135 --input scenes/tour.input.json --money 500
game scenes/game.json --seconds 26 --input scenes/game.input.json
RUNS
}

# run_sample KEDAI OUTDIR NAME ARGS...: one run, writing OUTDIR/NAME.dump.json and
# OUTDIR/NAME.trace.jsonl. "--money N" starts from a store holding UANG = N.
run_sample() {
  local kedai="$1" out="$2" name="$3"
  shift 3
  local args=() store=""
  while [ $# -gt 0 ]; do
    if [ "$1" = "--money" ]; then
      store="$out/$name.prefs.db"
      rm -f "$store" "$store"-*
      "$kedai" prefs "$store" set UANG int "$2" >/dev/null || return 1
      shift 2
    else
      args+=("$1")
      shift
    fi
  done
  if [ -n "$store" ]; then args+=(--prefs "$store"); else args+=(--fresh); fi
  "$kedai" run "${args[@]}" --quiet --dump "$out/$name.dump.json" --trace "$out/$name.trace.jsonl" \
    >/dev/null 2>"$out/$name.stderr"
  local rc=$?
  [ -n "$store" ] && rm -f "$store" "$store"-*
  return $rc
}
