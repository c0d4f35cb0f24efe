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
"$KEDAI" run scenes/game.json --fresh --seconds 3 --seed 7 --dump "$T/a.json" --quiet 2>/dev/null || bad "run a"
"$KEDAI" run scenes/game.json --fresh --seconds 3 --seed 7 --dump "$T/b.json" --quiet 2>/dev/null || bad "run b"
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
echo "$out" | grep -q 'bad.json: $.objects\[0\] (Save).components\[0\] (PlayerSave).totalenemycopi: unknown field' && ok || bad "bad field message: $out"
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
"$KEDAI" run scenes/game.json --prefs "$T/p.db" --seconds 1 --quiet --dump "$T/p.json" 2>/dev/null || bad "run with prefs"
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
check '.records.PlayerSave.LEVELBERAPASEKARANG' 2
check '.records.PlayerControlFps.PLAYERSUDAHFINISH' true
check '.records.PlayerInventory.UANG' 27
check '.prefs.UANG' 27
check '.prefs["savelevel101.513"]' 0
check '.records.PlayerSave.posisi_2_z' 36

# The sample game across scenes in one run, for a player with 500 saved money: the menu, level 1
# finished, level 2 reached through the level select and finished, the stall reloaded twice.
"$KEDAI" prefs "$T/tour.db" set UANG int 500 >/dev/null || bad "tour prefs"
"$KEDAI" run scenes/tour.json --prefs "$T/tour.db" --seconds 135 --input scenes/tour.input.json --dump "$T/tour.json" --quiet \
  || bad "tour run"
tour() { if [ "$(jq -r "$1" "$T/tour.json")" = "$2" ]; then ok; else bad "tour dump: $1 is $(jq -r "$1" "$T/tour.json"), want $2"; fi; }
tour '.scene' stall
# 500 + two checkpoints and a medium finish in each level, and in level 1 each checkpoint
# touched again after the runner left its box (its sphere switched off)
tour '.prefs.UANG' 555
tour '.records.PlayerInventory.UANG' 555
tour '.prefs.level2' 2                      # unlocked by the finish of level 1
tour '.prefs.level3' 3                      # unlocked by the finish of level 2
tour '.prefs.saveHIGHSCOREDEADlevel1' 0
tour '.prefs.saveHIGHSCOREdetiklevel1' 4
tour '.prefs.saveHIGHSCOREDEADlevel2' 0
tour '.prefs.saveHIGHSCOREdetiklevel2' 3
tour '.prefs.LEVELBERAPASEKARANG' 3
customers=$(jq '[.objects[] | select(any(.components[]; .type == "NPCpembeli"))] | length' "$T/tour.json")
tour '.records.PlayerInventory.jumlahPEMBELI' "$customers"
[ "$customers" -gt 0 ] && ok || bad "no customer came after two reloads"
[ "$(jq -r '.prefs.UANG' "$T/tour.json")" = "$("$KEDAI" prefs "$T/tour.db" get UANG)" ] && ok || bad "tour money not stored"

# A headless run that serves no site and makes no request loads none of the libraries of the
# window, the HTTP client or the site server; the sample game, which does both, loads them.
loaded() { LD_DEBUG=files "$KEDAI" run "$@" --fresh --quiet 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u; }
libs=$(loaded scenes/level1.json --frames 2)
for lib in kedai-player libSDL2 libepoxy libGL libcurl kedai-site libcpp-httplib libssl; do
  grep -q "$lib" <<<"$libs" && bad "a headless run of level1 loads $lib" || ok
done
libs=$(loaded scenes/game.json --seconds 3)
for lib in libcurl kedai-site; do
  grep -q "$lib" <<<"$libs" && ok || bad "the sample game's run does not load $lib"
done

# kedai play: bad arguments need no display; the rest runs under xvfb-run when there is one.
play_out=$("$KEDAI" play 2>&1)
if [[ "$play_out" == *"no windowed player"* ]]; then
  echo "skip: this build has no windowed player"
else
  "$KEDAI" play scenes/level1.json --fresh --size 10x10 >/dev/null 2>&1; [ $? -eq 2 ] && ok || bad "play: bad --size accepted"
  "$KEDAI" play scenes/level1.json --fresh --record "$T/no/such/dir/rec.json" >/dev/null 2>&1; [ $? -eq 2 ] && ok || bad "play: unwritable --record accepted"
  "$KEDAI" play scenes/game.json --fresh --site ftp://x >/dev/null 2>&1; [ $? -eq 2 ] && ok || bad "play: --site with another scheme accepted"
  "$KEDAI" play scenes/game.json --fresh --ads "$T/no-such-ads.json" >/dev/null 2>&1; [ $? -eq 2 ] && ok || bad "play: missing --ads script accepted"
  if command -v xvfb-run >/dev/null 2>&1; then
    # A screenshot, and the session's record replayed headless ends where the session did.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a "$KEDAI" play scenes/level1.json --fresh --input scenes/level1.input.json \
      --screenshot "$T/shot.png" --frames 90 --size 320x180 --record "$T/rec.json" --dump "$T/play.json" >"$T/play.out" 2>&1 \
      || bad "play --screenshot: $(cat "$T/play.out")"
    [ "$(head -c 8 "$T/shot.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] && ok || bad "play: no PNG written"
    grep -q -- "--frames 90" "$T/play.out" && ok || bad "play: no replay line: $(cat "$T/play.out")"
    grep -qF -- "  $KEDAI run scenes/level1.json --input $T/rec.json" "$T/play.out" && ok || bad "play: the replay line does not name the binary run: $(cat "$T/play.out")"
    "$KEDAI" run scenes/level1.json --fresh --input "$T/rec.json" --frames 90 --dump "$T/replay.json" --quiet || bad "replay run"
    cmp -s "$T/play.json" "$T/replay.json" && ok || bad "replayed record ends elsewhere than the session"
    # The game with its settings site served in the process and its ads script (which changes the
    # dump): a screenshot run ends where `kedai run` does.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a "$KEDAI" play scenes/game.json --fresh --ads scenes/ads/game.ads.json \
      --screenshot "$T/game.png" --frames 240 --size 320x180 --dump "$T/game-play.json" >"$T/game-play.out" 2>&1 \
      || bad "play game.json: $(cat "$T/game-play.out")"
    "$KEDAI" run scenes/game.json --fresh --ads scenes/ads/game.ads.json --frames 240 --dump "$T/game-run.json" --quiet
    cmp -s "$T/game-play.json" "$T/game-run.json" && ok || bad "play of game.json ends elsewhere than its run"
  else
    echo "skip: no xvfb-run, kedai play not run"
  fi
fi
# Settings pages: the sample pages read clean; a page with a switch one line off is warned about.
out=$("$KEDAI" pages check site/dialog.html --dialog); rc=$?
[ $rc -eq 0 ] && echo "$out" | grep -q '^no warnings$' && ok || bad "sample dialog page: $out"
out=$("$KEDAI" pages check site/p/comkedaibaksorunner.html --app)
echo "$out" | grep -q 'interstitial unit id: "ca-app-pub-3940256099942544/1033173712"' && ok || bad "app page ids: $out"
printf '#AWAL_CODE_HTML webaktif\nx\n\n\n\nhybrid_inter=true\n' > "$T/off.html"
out=$("$KEDAI" pages check "$T/off.html" --dialog)
echo "$out" | grep -q 'line 5 (file line 6): "hybrid_inter=true" sits here, but the game tests it only on line 4' && ok || bad "off-by-one switch: $out"
echo "$out" | grep -q 'lines 7-155 read as empty' && ok || bad "missing lines: $out"
"$KEDAI" pages check "$T/nope.html" >/dev/null 2>&1; [ $? -eq 2 ] && ok || bad "pages check of a missing file"
# The site server alone answers on loopback with "{site}" filled in.
port=$((20000 + RANDOM % 20000))
"$KEDAI" serve site --port "$port" > "$T/serve.log" 2>&1 &
spid=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/probe.html" >/dev/null 2>&1 && break; sleep 0.1; done
curl -sf "http://127.0.0.1:$port/dialog.html" | grep -q "http://127.0.0.1:$port/img/dialog.png" && ok || bad "kedai serve: {site} not filled in"
# The page checker reads a URL through the game's HTTP client and says what it got.
got=$("$KEDAI" pages check "http://127.0.0.1:$port/dialog.html" --dialog --strict --json | jq -c '[.exit, .fetch.status, (.fetch.bytes > 1000), .valid, (.fetch.content_encoding | IN("gzip", "br", "deflate"))]')
[ "$got" = '[0,200,true,true,true]' ] && ok || bad "pages check of a URL: $got"  # the site server compresses text
"$KEDAI" pages check "http://127.0.0.1:$port/no-such-page.html" >/dev/null 2>"$T/404.err"; rc=$?
[ $rc -eq 2 ] && grep -q 'HTTP 404' "$T/404.err" && ok || bad "pages check of a missing URL: exit $rc, $(cat "$T/404.err")"
kill "$spid"; wait "$spid" 2>/dev/null
"$KEDAI" run scenes/game.json --fresh --frames 2 --site ftp://x --quiet 2>/dev/null; [ $? -eq 2 ] && ok || bad "--site with another scheme"

# The sample game headless: probe, both pages from the loopback site, the networks started,
# and the ad manager's debug text in the dump; --offline takes the offline path. Both runs stay in
# the first scene: the menu's load at 2.5 s starts the debug text afresh. The online run takes
# the networks' defaults (every load fills) so that the debug text holds the start-up whole.
echo '{}' > "$T/empty.ads.json"
"$KEDAI" run scenes/game.json --fresh --seconds 2.4 --date 2026-12-30 --ads "$T/empty.ads.json" --dump "$T/ads.json" --trace "$T/ads.jsonl" --quiet 2>/dev/null || bad "sample run with the site"
dbg=$(jq -r '.records.ADMOBFULLSETTING.Debugtext' "$T/ads.json")
for want in "MULAI checkINTERNET" "check internet sudah aktif via google" "WEB_BLOG_DIALOG_AKTIF" "load web SUKSES" "void ADS_ACTIVE4" "admob sdk instal complete"; do
  echo "$dbg" | grep -q "$want" && ok || bad "sample run debug text lacks '$want'"
done
[ "$(jq '.records.ADMOBFULLSETTING.INTERNETSUDAHAKTIF' "$T/ads.json")" = "true" ] && ok || bad "sample run not online"
[ "$(jq -s 'map(select(.event == "ad_call" and .network == "primary" and .call == "Initialize")) | length' "$T/ads.jsonl")" = "1" ] && ok || bad "the primary network was not started once (trace)"
[ "$(jq '.prefs.SAVE_Tanggal' "$T/ads.json")" = "1" ] && ok || bad "day counter not stored"
"$KEDAI" run scenes/game.json --fresh --offline --seconds 2.4 --dump "$T/off.json" --quiet 2>/dev/null || bad "offline sample run"
dbg=$(jq -r '.records.ADMOBFULLSETTING.Debugtext' "$T/off.json")
echo "$dbg" | grep -q "internet harus aktif3" && ok || bad "offline run shows no failed probes: $dbg"
[ "$(jq '.records.ADMOBFULLSETTING.INTERNETSUDAHAKTIF' "$T/off.json")" = "false" ] && ok || bad "offline run went online"
# The simulated ads' outcomes are the run's timeline, not errors of the run: a clean stderr.
"$KEDAI" run scenes/game.json --fresh --seconds 3 >"$T/nofill.out" 2>"$T/nofill.err" || bad "run with no-fill outcomes"
[ ! -s "$T/nofill.err" ] && ok || bad "ad outcomes on stderr: $(head -3 "$T/nofill.err")"
grep -q 'ERROR interstitial ad failed to load an ad with error : No fill.' "$T/nofill.out" && ok || bad "no-fill outcome not in the timeline"
[ -z "$(grep -E ' = .{101,}' "$T/nofill.out" | grep -v 'bytes; the dump has it whole)$')" ] && grep -q 'bytes; the dump has it whole)' "$T/nofill.out" \
  && ok || bad "long summary values are not cut"
# A fault of the run itself goes to stderr, naming the run; --verbose echoes every line.
echo '[{"frame": 1, "click": "Nope"}]' > "$T/nope.input.json"
"$KEDAI" run scenes/menu.json --fresh --frames 3 --input "$T/nope.input.json" --quiet 2>"$T/fault.err" || bad "run with a bad click"
grep -qF "kedai run scenes/menu.json: 0.02 s: error: input \$[0]: no object 'Nope' to click" "$T/fault.err" && ok || bad "fault line: $(cat "$T/fault.err")"
"$KEDAI" run scenes/game.json --fresh --seconds 1.2 --quiet --verbose 2>&1 >/dev/null | grep -q '^kedai run scenes/game.json: 0.00 s: scene start loaded$' \
  && ok || bad "--verbose does not echo the log"

# A bad ads script: exit 2 naming the file and the JSON path.
echo '{"primary": {"units": {"x": {"loads": [{"outcome": "maybe"}]}}}}' > "$T/bad.ads.json"
out=$("$KEDAI" run scenes/game.json --fresh --frames 2 --ads "$T/bad.ads.json" 2>&1); rc=$?
[ $rc -eq 2 ] && ok || bad "bad ads script exit code $rc"
echo "$out" | grep -qF 'bad.ads.json: $.primary.units["x"].loads[0].outcome: expected one of fill, no_fill, error' && ok || bad "bad ads script message: $out"

# The ads script: the game file's settings name one (scenes/ads/game.ads.json: the page id
# gets no fill, its backup fills); --ads wins over it (an empty script: every load fills).
units() { jq -c '[.ads.interstitial.primary.units[].unit | split("/")[1]]' "$1"; }
"$KEDAI" run scenes/game.json --fresh --seconds 2.4 --dump "$T/gs.json" --quiet 2>/dev/null || bad "run with the game file's ads script"
[ "$(units "$T/gs.json")" = '["1033173712","8691691433"]' ] && ok || bad "the game file's ads script was not used: $(units "$T/gs.json")"
"$KEDAI" run scenes/game.json --fresh --seconds 2.4 --ads "$T/empty.ads.json" --dump "$T/ge.json" --quiet 2>/dev/null || bad "run with --ads"
[ "$(units "$T/ge.json")" = '["1033173712"]' ] && ok || bad "--ads did not win over the game file's script: $(units "$T/ge.json")"
# A bad "settings.ads": exit 2 and a message naming the file and the JSON path. Cases: value | message.
echo '{"objects": []}' > "$T/s.json"
while IFS='|' read -r value want; do
  echo "{\"settings\": {\"ads\": $value}, \"scenes\": [{\"name\": \"s\", \"file\": \"s.json\"}]}" > "$T/g.json"
  out=$("$KEDAI" run "$T/g.json" --fresh --frames 2 2>&1); rc=$?
  [ $rc -eq 2 ] && echo "$out" | grep -qF "$want" && ok || bad "settings.ads $value: exit $rc, $out"
done <<'CASES'
5|g.json: $.settings.ads: expected the name of an ads script file
""|g.json: $.settings.ads: expected the name of an ads script file
"none.json"|g.json: $.settings.ads: no ads script file
"bad.ads.json"|bad.ads.json: $.primary.units["x"].loads[0].outcome: expected one of fill, no_fill, error
CASES

# The sample game played by its bot across scenes: the first scene (ad manager and the two
# persistent audio players) leads to the menu; consent, image dialog, an announcement, level 1
# with an interstitial after the revive and its menu button back, the rating panel at the third
# load, a second announcement, the stall. The menu's banner walks to its backup unit.
"$KEDAI" run scenes/game.json --fresh --seconds 26 --input scenes/game.input.json \
  --dump "$T/session.json" --trace "$T/session.jsonl" --quiet 2>/dev/null || bad "session run"
for url in https://example.com/kedai/warung-bakso https://example.com/kedai/kabar-1 https://example.com/kedai/kabar-2 \
           https://play.google.com/store/apps/details?id=com.kedai.baksorunner; do
  jq -e --arg u "$url" '.opened_urls | index($u)' "$T/session.json" >/dev/null && ok || bad "session did not open $url"
done
[ "$(jq -c '[.prefs.npaValue, .prefs.SAVE_SUDAH_RATE, .prefs.IKLAN_TEXT_interval, .scene]' "$T/session.json")" = '[0,10,2,"stall"]' ] \
  && ok || bad "session keys: $(jq -c '[.prefs.npaValue, .prefs.SAVE_SUDAH_RATE, .prefs.IKLAN_TEXT_interval, .scene]' "$T/session.json")"
[ "$(jq -rs '[.[] | select(.event=="scene_load") | .scene] | join(",")' "$T/session.jsonl")" = "start,menu,level1,menu,stall" ] && ok || bad "session scenes"
[ "$(jq -c '[.objects[].path | select(test("^(Sound|Music|AdManager)$"))] | sort' "$T/session.json")" = '["AdManager","Music","Sound"]' ] \
  && ok || bad "the first scene's ad manager and audio players did not reach the stall"
jq -es '[.[] | select(.event=="clone" and .object=="PANELRATEUS")] | length == 1' "$T/session.jsonl" >/dev/null && ok || bad "rating panel not cloned once"
jq -e '[.objects[] | select(.path | test("^(PANELRATEUS|PANELGDPR)"))] | length == 0' "$T/session.json" >/dev/null && ok || bad "accepted and rated panels still there"
jq -es '([.[] | select(.event=="clone" and .object=="GameOver")][0].time) as $over
  | [.[] | select(.event=="ad_call" and .call=="InterstitialAd.Show" and .time > $over)] | length == 1' "$T/session.jsonl" >/dev/null \
  && ok || bad "no interstitial after the revive"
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
# The ad report in the dump: [format, shows, closes, rewards, deepest backup, units asked in order].
report() {
  got=$(jq -c --arg f "$1" '.ads[$f] | [$f, .primary.shows, .primary.closes, .primary.rewards, .deepest_backup,
    [.primary.units[] | .unit | split("/")[1]]]' "$T/session.json")
  [ "$got" = "$2" ] && ok || bad "session ad report: $got, want $2"
}
report interstitial '["interstitial",1,1,null,2,["1033173712","8691691433"]]'
report rewarded '["rewarded",2,2,1,2,["5224354917","5354046379"]]'
report banner '["banner",1,0,null,2,["6300978111","9214589741"]]'

echo "$pass passed, $fail failed"
[ $fail -eq 0 ]
