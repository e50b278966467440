#!/usr/bin/env bash
# Hostile files around a game, made here at test time: each run must end on its own within
# seconds with a message that names the fault, and its peak memory must stay far below what the
# file claims. The peak is the process's own resource usage (maximum resident set), read by the
# runner below; no run is timed: `timeout` only keeps a hang from stalling the suite, and a run
# that needs it fails.
set -u
player=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
failures=0
passes=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}

# bounded COMMAND...: runs the command (at most 60 s), its standard error to $work/err.txt; sets
# $status (124 for a run that had to be stopped) and $peak_mb, the child's maximum resident set.
bounded() {
  read -r status peak_mb < <(python3 - "$work/err.txt" "$@" <<'PY'
import resource, subprocess, sys
err = open(sys.argv[1], "w")
try:
    status = subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=err, timeout=60).returncode
except subprocess.TimeoutExpired:
    status = 124
print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024)
PY
)
}
mentions() { grep -qF -- "$1" "$work/err.txt"; }
below_mb() { test "$peak_mb" -lt "$1"; }

# Fonts: a font setting naming nothing readable ends the game with a message that names the
# fonts tried and the package with the default fonts, instead of running without any text.
mkfifo "$work/font.pipe"
head -c 4096 /dev/urandom > "$work/garbage.pcf"
for font in /nonexistent/font.pcf /dev/zero "$work/font.pipe" "$work/garbage.pcf"; do
  TORVEL_FONT_GOTHIC=$font TORVEL_FONT_HALFWIDTH=$font \
    bounded "$player" --headless --game "$demo" --frames 30
  check "font '$font' ends the run with status 1 (status $status)" test "$status" -eq 1
  check "font '$font' is named in the message" mentions "tried $font and $font"
  check "font '$font' message names the font package" mentions "xfonts-shinonome"
  check "font '$font' peak memory is small (${peak_mb} MB)" below_mb 200
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
