#!/usr/bin/env bash
# The installed player: a staged install (DESTDIR) holds the programs, the demo, the docs, the
# desktop entry, the icons and the man pages, and the installed player started with no game
# shows the installed demo (not the build folder's) on its shelf and plays it when picked. The
# Debian package holds the same files and names what the player needs at run time.
#   scenario_install.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$1
build=$(cd "$(dirname "$player")/.." && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/scratch_and_checks.sh"

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/install.log" 2>&1
check "the install runs" test $? -eq 0
installed=(
  usr/bin/torvel-rt usr/bin/torvel-data
  usr/share/torvel/demo/TORVEL_RT.ldb usr/share/torvel/demo/TORVEL_RT.lmt usr/share/torvel/demo/Map0001.lmu
  usr/share/torvel/demo/Music/Title.mid usr/share/torvel/demo/System/Demo.png
  usr/share/doc/torvel/README.md usr/share/doc/torvel/docs/headless.md
  usr/share/applications/torvel-rt.desktop
  usr/share/icons/hicolor/16x16/apps/torvel.png usr/share/icons/hicolor/256x256/apps/torvel.png
  usr/share/man/man6/torvel-rt.6.gz usr/share/man/man6/torvel-data.6.gz
  usr/share/doc/torvel/copyright usr/share/doc/torvel/changelog.gz
)
for file in "${installed[@]}"; do check "installed: $file" test -s "$stage/$file"; done
# The man pages as a user reads them: the player's keys one to a line, its files and environment;
# the data tool's sub-commands with their options.
MANWIDTH=100 man -l "$stage/usr/share/man/man6/torvel-rt.6.gz" > "$work/man-rt.txt" 2> /dev/null
MANWIDTH=100 man -l "$stage/usr/share/man/man6/torvel-data.6.gz" > "$work/man-data.txt" 2> /dev/null
check "the man page is the player's help" grep -q -- '--code-page N' "$work/man-rt.txt"
check "the man page lists the keys one to a line" grep -qE '^ +F12 +restart the game$' "$work/man-rt.txt"
check "... none run into another" test "$(grep -c 'F5.*F12' "$work/man-rt.txt")" -eq 0
for section in FILES ENVIRONMENT; do check "the player's man page has $section" grep -qx "$section" "$work/man-rt.txt"; done
check "the man page names the settings variable" grep -q 'TORVEL_SETTINGS' "$work/man-rt.txt"
check "the data tool's man page lists its sub-commands" grep -qx 'SUB-COMMANDS' "$work/man-data.txt"
check "... with their options" grep -qE -- '--levels +TEXT' "$work/man-data.txt"

# Started with no game (and no games of the user's), the installed player's shelf holds the demo
# it was installed with, and picking it plays it ...
mkdir -p "$work/data"
printf '5 expect scene shelf\n10 tap Decision\n390 expect scene title\n' > "$work/pick.input"
XDG_DATA_HOME=$work/data "$stage/usr/bin/torvel-rt" --headless --frames 400 --input "$work/pick.input" \
  > "$work/run.out" 2>&1
check "the installed player plays the installed demo" test $? -eq 0
check "... listed on the shelf from its install folder" \
  grep -qx "shelf 1: The Shore Crystal \[demo\] $stage/usr/share/torvel/demo/ (languages: Français)" "$work/run.out"
# The installed data tool starts a new game from the installed demo's pictures and sounds (the
# guide's first step), and the installed player plays it to its title.
"$stage/usr/bin/torvel-data" new-game "$work/mygame" > "$work/new.out" 2>&1
check "the installed torvel-data makes a new game" test $? -eq 0 -a -s "$work/mygame/TORVEL_RT.ldb"
printf '300 expect scene title\n' > "$work/title.input"
XDG_DATA_HOME=$work/data "$stage/usr/bin/torvel-rt" --headless --frames 300 --input "$work/title.input" \
  --game "$work/mygame" > "$work/new-run.out" 2>&1
check "the installed player plays the new game to its title" test $? -eq 0
# ... and a shop and a battle added to it as the guide shows work.
mkdir -p "$work/shop-battle"
XDG_DATA_HOME=$work/data bash "$here/new_game_shop_battle.sh" "$stage/usr/bin/torvel-rt" "$stage/usr/bin/torvel-data" \
  "$work/mygame" "$work/shop-battle" "$work/shop.png" "$work/battle.png"
check "the installed tool's new game sells and fights" test $? -eq 0
# The installed demo is the one the shelf knows: without its map tree it is listed as broken,
# and picking it shows a message naming its folder and leads back to the shelf.
rm "$stage/usr/share/torvel/demo/TORVEL_RT.lmt"
printf '5 expect scene shelf\n10 tap Decision\n19 expect scene shelf\n' > "$work/broken.input"
XDG_DATA_HOME=$work/data "$stage/usr/bin/torvel-rt" --headless --frames 20 --input "$work/broken.input" \
  > "$work/broken.out" 2>&1
check "without the installed demo's map tree the shelf comes back after the pick" test $? -eq 0
check "... listing the demo as broken" \
  grep -qx "shelf 1: The Shore Crystal \[demo\] $stage/usr/share/torvel/demo/ (broken: no map tree TORVEL_RT.lmt)" \
  "$work/broken.out"
check "... naming the installed demo's folder" grep -q "\"$stage/usr/share/torvel/demo/\" holds no game" "$work/broken.out"

# The Debian package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1
check "the package is built" test $? -eq 0
deb=$(ls "$work"/package/torvel_*.deb 2>/dev/null | head -1)
check "the package file exists" test -n "$deb"
if [ -n "$deb" ]; then
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$work/contents"
  for file in "${installed[@]}"; do check "packaged: $file" grep -qx "$file" "$work/contents"; done
  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in libsdl2 libfluidsynth libfreetype libavformat libswscale libzip timgm6mb-soundfont; do
    check "the package depends on $needed" grep -q "$needed" <<< "$depends"
  done
  recommends=$(dpkg-deb -f "$deb" Recommends)
  for font in xfonts-shinonome xfonts-efont-unicode xfonts-wqy; do
    check "the package recommends $font" grep -q "$font" <<< "$recommends"
  done
  for program in torvel-rt torvel-data; do
    check "the packaged $program is stripped" \
      bash -c "dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/bin/$program | file - | grep -q ', stripped'"
  done
  # Debian's own package checker, when the machine has it.
  if command -v lintian > /dev/null; then
    lintian --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1
    check "lintian finds no error in the package" test "$(grep -c '^E:' "$work/lintian.txt")" -eq 0
    grep '^E:' "$work/lintian.txt"
  fi
  check "the package is the player's version" test "$(dpkg-deb -f "$deb" Version)" = "$("$player" --version | awk '{print $2}')"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
