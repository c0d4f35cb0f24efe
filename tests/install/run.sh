#!/usr/bin/env bash
# cmake --install into a temporary prefix: the installed kedai, run from a folder with no
# content of its own, plays the installed sample game (its settings site served from the
# installed site/), finds installed content by its relative name, and the .deb CPack makes
# holds the same files under /usr.
#   tests/install/run.sh BUILD_DIR
set -uo pipefail
BUILD=$(cd "$1" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail=0
bad() { fail=$((fail + 1)); echo "FAIL: $*"; }

if ! out=$(cmake --install "$BUILD" --prefix "$T/usr" 2>&1); then
  echo "FAIL: cmake --install: $out"
  exit 1
fi
K="$T/usr/bin/kedai"
for f in bin/kedai lib/kedai/kedai-site.so share/kedai/scenes/game.json share/kedai/scenes/game.input.json share/kedai/scenes/ads/game.ads.json \
         share/kedai/site/index.html share/kedai/site/dialog.html; do
  [ -e "$T/usr/$f" ] || bad "not installed: $f"
done
[ -x "$K" ] || { echo "FAIL: no installed kedai"; exit 1; }
# The windowed player is a module beside the installed program, found from where kedai is.
player=0
[ -e "$BUILD/kedai-player.so" ] && player=1
if [ $player = 1 ]; then
  [ -e "$T/usr/lib/kedai/kedai-player.so" ] || bad "not installed: lib/kedai/kedai-player.so"
  out=$("$K" play --help 2>&1) || bad "the installed kedai does not load its player: $out"
fi

mkdir "$T/elsewhere"
cd "$T/elsewhere" || exit 1
# The installed game by its installed path: the run loads every scene it reaches and reads
# the settings pages from the installed site.
D="$T/usr/share/kedai"
"$K" run "$D/scenes/game.json" --fresh --seconds 26 --input "$D/scenes/game.input.json" --dump by_path.json --quiet \
  2>by_path.err || bad "the installed game does not run by its path (exit $?): $(cat by_path.err)"
[ "$(jq -r .scene by_path.json 2>/dev/null)" = "stall" ] || bad "the installed game did not reach the stall: $(jq -c .scene by_path.json 2>&1)"
# Its dialog settings page, read from the installed site/, is the one the ad manager holds.
[ "$(jq -r '.records.ADMOBFULLSETTING.STRINGSETTING_dialogstatic[0]' by_path.json 2>/dev/null)" = "$(sed -n 4p "$D/site/dialog.html")" ] \
  || bad "the installed game's settings site was not served: $(jq -c '.records.ADMOBFULLSETTING.STRINGSETTING_dialogstatic[0:2]' by_path.json 2>&1)"
# The same game by the names the README uses, found in the installed content.
"$K" run scenes/game.json --fresh --seconds 26 --input scenes/game.input.json --dump by_name.json --quiet \
  2>by_name.err || bad "the installed game is not found by its relative name (exit $?): $(cat by_name.err)"
cmp -s by_path.json by_name.json || bad "the game found by name plays differently from the same file by path"
# A name that is neither here nor installed is reported as given.
out=$("$K" run scenes/nosuch.json --fresh --frames 1 2>&1)
rc=$?
[ $rc -eq 2 ] || bad "a missing scene exits $rc"
case "$out" in *scenes/nosuch.json*) ;; *) bad "a missing scene's message does not name it: $out" ;; esac
# Without the site server's module, a run that would serve the site says what is missing.
mv "$T/usr/lib/kedai/kedai-site.so" "$T/site.so"
out=$("$K" run scenes/game.json --fresh --frames 1 2>&1)
rc=$?
[ $rc -eq 2 ] || bad "a run without the site server's module exits $rc: $out"
case "$out" in *"no settings site server: no kedai-site.so in $T/usr/lib/kedai"*) ;; *) bad "a run without the site server's module does not name it: $out" ;; esac
mv "$T/site.so" "$T/usr/lib/kedai/kedai-site.so"
# Without its player module, kedai play says what is missing and kedai run still runs.
if [ $player = 1 ]; then
  mv "$T/usr/lib/kedai/kedai-player.so" "$T/player.so"
  out=$("$K" play scenes/game.json --fresh 2>&1)
  rc=$?
  [ $rc -eq 1 ] || bad "kedai play without its module exits $rc: $out"
  case "$out" in *"not installed"*kedai-player.so*"$T/usr/lib/kedai"*) ;; *) bad "kedai play without its module does not name it: $out" ;; esac
  "$K" run scenes/game.json --fresh --frames 1 --quiet || bad "kedai run needs the player module"
  mv "$T/player.so" "$T/usr/lib/kedai/kedai-player.so"
fi

# The Debian package: the same program and content under /usr.
if ! out=$(cd "$T" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$T/pkg" 2>&1); then
  bad "cpack: $out"
else
  deb=$(ls "$T"/pkg/*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    bad "cpack made no .deb: $out"
  else
    list=$(dpkg-deb -c "$deb")
    files="./usr/bin/kedai ./usr/lib/kedai/kedai-site.so ./usr/share/kedai/scenes/game.json ./usr/share/kedai/site/index.html"
    [ $player = 1 ] && files+=" ./usr/lib/kedai/kedai-player.so"
    for f in $files; do
      grep -q " $f\$" <<<"$list" || bad "the .deb lacks $f"
    done
    # libcurl is loaded at run time, the site server's and the player's libraries by their
    # modules: all are named.
    depends=$(dpkg-deb -f "$deb" Depends)
    libs="libsqlite3 libcurl4 libcpp-httplib"
    [ $player = 1 ] && libs+=" libsdl2"
    for lib in $libs; do
      grep -q "$lib" <<<"$depends" || bad "the .deb does not depend on $lib: $depends"
    done
  fi
fi

[ $fail -eq 0 ] && echo "install: all checks passed"
exit $((fail > 0))
