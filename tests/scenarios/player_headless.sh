#!/usr/bin/env bash
# Headless runs of the player on the demo game (built by the data tool into the build folder): screenshots are written, 320x240 and the same on
# every run; scripted input with a reset runs through; the start-up refusals exit non-zero with
# their message.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/scratch_and_checks.sh"
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

"$player" --headless --frames 120 --game "$demo" --seed 1 --screenshot 60:"$work/a.png" --screenshot 120:"$work/b.png"
check "headless run exits 0" test $? -eq 0
check "screenshot written" test -s "$work/a.png"
check "screenshot of the last frame written" test -s "$work/b.png"
check "screenshot is 320x240" test "$(png_size "$work/a.png")" = "320x240"
"$player" --headless --frames 120 --game "$demo" --seed 1 --screenshot 60:"$work/a2.png"
check "same run gives the same picture" cmp -s "$work/a.png" "$work/a2.png"

"$player" --headless --frames 120 --game "$demo" --audio-out "$work/mix.wav"
check "audio-out run exits 0" test $? -eq 0
check "audio-out holds two seconds of 48 kHz stereo" test "$(python3 -c 'import wave,sys; w=wave.open(sys.argv[1]); print(w.getnframes(), w.getframerate(), w.getnchannels())' "$work/mix.wav")" = "96000 48000 2"

printf '1 tap F12\n3 down Decision\n5 up Decision\n7 tap F4 F5\n' > "$work/input.txt"
"$player" --headless --frames 30 --game "$demo" --input "$work/input.txt"
check "scripted input with a reset runs to the end" test $? -eq 0

printf '3 press Decision\n' > "$work/bad.txt"
"$player" --headless --frames 5 --game "$demo" --input "$work/bad.txt" 2> "$work/err.txt"
check "malformed input script is refused" test $? -ne 0
check "refusal names the line" grep -q "line 1" "$work/err.txt"

# A game (its data files may be empty here) that needs the runtime package, which is nowhere.
mkdir -p "$work/nopackage"
touch "$work/nopackage/TORVEL_RT.ldb" "$work/nopackage/TORVEL_RT.lmt"
"$player" --headless --frames 5 --game "$work/nopackage" 2> "$work/err.txt"
check "missing runtime package exits non-zero" test $? -ne 0
check "missing runtime package is explained" grep -q "RuntimePackagePath" "$work/err.txt"

"$player" --headless --frames x 2> /dev/null
check "bad option exits 2" test $? -eq 2

# A game folder without its map tree: a message naming it, exit status 1.
printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$work/nopackage/TORVEL_RT.ini"
rm "$work/nopackage/TORVEL_RT.lmt"
"$player" --headless --frames 5 --game "$work/nopackage" 2> "$work/err.txt"
check "missing map tree exits 1" test $? -eq 1
check "missing map tree is reported" grep -qi "TORVEL_RT.lmt" "$work/err.txt"

# The fixture game written as JSON, built by the data tool, loads in the player.
mkdir -p "$work/game1"
for json in tests/fixtures/game1/*.json; do
  "$tool" build "$json" -o "$work/game1/$(basename "$json" .json)" > /dev/null
done
printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$work/game1/TORVEL_RT.ini"
# Its database names the window skin "system" (a missing one ends the game): the demo's serves.
mkdir -p "$work/game1/System"
cp "$demo/System/Demo.png" "$work/game1/System/system.png"
"$player" --headless --frames 10 --game "$work/game1" 2> "$work/err.txt"
check "fixture game built from JSON loads in the player" test $? -eq 0

echo "$passes passed, $failures failed"
test "$failures" -eq 0
