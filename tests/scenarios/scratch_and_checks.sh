# Sourced by scenario scripts: a scratch folder `work` (removed on exit) holding the run's own
# settings file, `check NAME CONDITION...` counting `passes` and `failures`, and `bounded` runs
# of hostile inputs with `mentions` for their messages.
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
