#!/usr/bin/env bash
# End-to-end checks of the kedai command: exit codes, dumps, determinism.
set -uo pipefail
KEDAI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
pass=0
fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL: $*"; }

# Two runs with the same seed and input give the same dump.
"$KEDAI" run scenes/game.json --fresh --seconds 3 --seed 7 --dump "$T/a.json" --quiet || bad "run a"
"$KEDAI" run scenes/game.json --fresh --seconds 3 --seed 7 --dump "$T/b.json" --quiet || bad "run b"
if cmp -s "$T/a.json" "$T/b.json"; then ok; else bad "dumps differ between identical runs"; fi
# The dump holds every record under its key.
for key in PlayerSave PlayerControlFps Player_AI_mode PlayerInventory ADMOBFULLSETTING DontDestroyAudio DontDestroyMUSIC PlayerControl; do
  if jq -e ".records.$key" "$T/a.json" >/dev/null; then ok; else bad "dump lacks record $key"; fi
done
if [ "$(jq '.records.PlayerSave.saveHIGHSCOREDEAD' "$T/a.json")" = "1000" ]; then ok; else bad "PlayerSave not loaded"; fi

# A misspelled field: exit 2, a message naming the file and the JSON path, nothing runs.
cat > "$T/bad.json" <<'JSON'
{ "objects": [ { "name": "Save", "components": [ { "type": "PlayerSave", "totalenemycopi": 1 } ] } ] }
JSON
out=$("$KEDAI" run "$T/bad.json" --fresh --frames 5 --dump "$T/bad-dump.json" 2>&1); rc=$?
[ $rc -eq 2 ] && ok || bad "bad field exit code $rc"
echo "$out" | grep -q 'bad.json: $.objects\[0\].components\[0\](PlayerSave).totalenemycopi: unknown field' && ok || bad "bad field message: $out"
[ ! -e "$T/bad-dump.json" ] && ok || bad "a run happened after a load error"
# Malformed JSON.
printf '{ "objects": [ \n  { "name": "A", }\n] }' > "$T/broken.json"
out=$("$KEDAI" check "$T/broken.json" 2>&1); rc=$?
[ $rc -eq 2 ] && ok || bad "broken json exit code $rc"
echo "$out" | grep -q 'broken.json: invalid JSON at line 2' && ok || bad "broken json message: $out"
# kedai check on the sample game and every sample scene.
"$KEDAI" check scenes/game.json >/dev/null && ok || bad "sample game does not check"
for f in scenes/*.json; do
  case "$f" in *.input.json) continue ;; esac
  "$KEDAI" check "$f" >/dev/null 2>&1 && ok || bad "$f does not check"
done

# prefs: set, get, list through the command.
"$KEDAI" prefs "$T/p.db" set UANG int 500 && ok || bad "prefs set"
[ "$("$KEDAI" prefs "$T/p.db" get UANG)" = "500" ] && ok || bad "prefs get"
"$KEDAI" run scenes/game.json --prefs "$T/p.db" --seconds 1 --quiet --dump "$T/p.json" || bad "run with prefs"
[ "$(jq '.prefs.UANG' "$T/p.json")" = "500" ] && ok || bad "run does not see the stored value"
# Bad arguments.
"$KEDAI" run scenes/game.json --date 2026-02-30 --fresh >/dev/null 2>&1; [ $? -eq 2 ] && ok || bad "bad date accepted"

# The sample level's bot run: the dump shows what the run did.
"$KEDAI" run scenes/level1.json --prefs "$T/l1.db" --seconds 12 --input scenes/level1.input.json --dump "$T/l1.json" --quiet || bad "level1 run"
check() { if [ "$(jq -r "$1" "$T/l1.json")" = "$2" ]; then ok; else bad "level1 dump: $1 is $(jq -r "$1" "$T/l1.json"), want $2"; fi; }
check '.records.PlayerSave.saveDEAD' 1
check '.prefs.saveDEADlevel1' 1
check '.records.PlayerSave.saveHIGHSCOREDEAD' 1
check '.prefs.saveHIGHSCOREDEADlevel1' 1
check '.prefs.savelevel1' 100
check '.records.PlayerSave.LEVELBERAPASEKARANG' 3
check '.records.PlayerControlFps.PLAYERSUDAHFINISH' true
check '.records.PlayerInventory.UANG' 34
check '.prefs.UANG' 34
check '.prefs["savelevel101.513"]' 0
check '.records.PlayerSave.posisi_2_z' 36

# What the run saved is what the store holds: reopened by the command, key by key.
same_store() {  # STORE DUMP
  "$KEDAI" prefs "$1" list > "$T/list.txt" || { bad "prefs list $1"; return; }
  python3 - "$T/list.txt" "$2" <<'PY' && ok || bad "store $1 differs from the dump $2"
import json, sys
esc = {"\\\\": "\\", "\\t": "\t", "\\n": "\n", "\\r": "\r"}
def unescape(s):
    out, i = "", 0
    while i < len(s):
        if s[i] == "\\" and s[i:i+2] in esc: out += esc[s[i:i+2]]; i += 2
        else: out += s[i]; i += 1
    return out
store = {}
for line in open(sys.argv[1], encoding="utf-8", errors="surrogateescape"):
    key, kind, value = line.rstrip("\n").split("\t")
    value = unescape(value)
    store[unescape(key)] = int(value) if kind == "int" else float(value) if kind == "float" else value
dump = json.load(open(sys.argv[2]))["prefs"]
bad = sorted(k for k in set(store) | set(dump) if store.get(k) != dump.get(k))
for k in bad[:10]: print("  %r: store %r, dump %r" % (k, store.get(k), dump.get(k)))
sys.exit(1 if bad else 0)
PY
}
same_store "$T/l1.db" "$T/l1.json"
"$KEDAI" run scenes/stall.json --prefs "$T/stall.db" --seconds 60 --dump "$T/stall.json" --quiet || bad "stall run"
same_store "$T/stall.db" "$T/stall.json"

# Numeric options out of their range are refused, never run for ever or for no frames.
for args in "--dt 100000" "--dt 1e38" "--dt 1e-30" "--dt nan" "--seconds 1e300" "--seconds nan" "--seconds inf" \
            "--seconds -1" "--frames -5" "--frames 1e12"; do
  timeout 20 "$KEDAI" run scenes/menu.json --fresh $args --quiet >/dev/null 2>&1; rc=$?
  [ $rc -eq 2 ] && ok || bad "run $args: exit $rc, want 2"
done

# A folder where a file belongs is a load error, not an internal failure.
"$KEDAI" run scenes/menu.json --fresh --frames 2 --quiet --input "$T" >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] && ok || bad "a folder as the input script: exit $rc"

# A store that cannot be written is an error naming it; --prefs "" is refused.
mkdir -p "$T/stores/dir.db" "$T/stores/ro"
mkfifo "$T/stores/fifo.db"
ln -s "$T/stores/nowhere/x.db" "$T/stores/dangling.db"
touch "$T/stores/file"
stores=("$T/stores/dir.db" "$T/stores/fifo.db" "$T/stores/dangling.db" "$T/stores/file/p.db")
if [ "$(id -u)" -ne 0 ]; then  # permissions do not bind root
  "$KEDAI" prefs "$T/stores/ro.db" set K int 1 >/dev/null && chmod 444 "$T/stores/ro.db"
  chmod 555 "$T/stores/ro"
  stores+=("$T/stores/ro.db" "$T/stores/ro/p.db")
fi
for store in "${stores[@]}"; do
  out=$(timeout 20 "$KEDAI" run scenes/menu.json --prefs "$store" --frames 2 --quiet 2>&1); rc=$?
  [ $rc -eq 2 ] && ok || bad "unusable store $store: exit $rc, want 2"
  echo "$out" | grep -qF "$store" && ok || bad "unusable store message names no path: $out"
done
chmod 755 "$T/stores/ro"
out=$("$KEDAI" run scenes/menu.json --prefs "" --frames 2 --quiet 2>&1); rc=$?
[ $rc -eq 2 ] && ok || bad "--prefs '' exit $rc"
# A store held by another run says so, and the second run does not start.
"$KEDAI" run scenes/menu.json --prefs "$T/held.db" --seconds 1000000 --quiet >/dev/null 2>&1 &
holder=$!
sleep 1
out=$("$KEDAI" run scenes/menu.json --prefs "$T/held.db" --frames 2 --quiet 2>&1); rc=$?
kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
[ $rc -eq 2 ] && ok || bad "held store: exit $rc"
echo "$out" | grep -q "in use" && ok || bad "held store message: $out"

# A string that is not UTF-8 still gives a valid dump, and says where it was mended.
"$KEDAI" prefs "$T/utf.db" set K string $'x\xc3' >/dev/null || bad "prefs set bad utf-8"
out=$("$KEDAI" run scenes/menu.json --prefs "$T/utf.db" --frames 2 --quiet --dump "$T/utf.json" 2>&1); rc=$?
[ $rc -eq 0 ] && ok || bad "run with a non-UTF-8 pref: exit $rc"
jq -e '.prefs.K == "x\ufffd"' "$T/utf.json" >/dev/null && ok || bad "dump with a non-UTF-8 pref: $(head -c 200 "$T/utf.json")"
echo "$out" | grep -qF '$.prefs.K' && ok || bad "the mended string is not named: $out"
# A dump that cannot be written leaves nothing behind.
"$KEDAI" run scenes/menu.json --fresh --frames 2 --quiet --dump "$T/nodir/d.json" >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] && ok || bad "unwritable dump: exit $rc"
[ -z "$(ls "$T" | grep -F '.tmp-')" ] && ok || bad "a temporary dump file was left"

echo "$pass passed, $fail failed"
[ $fail -eq 0 ]
