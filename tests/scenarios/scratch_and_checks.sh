# Sourced by scenario scripts: a scratch folder `work` (removed on exit) holding the run's own
# settings file, and `check NAME CONDITION...` counting `passes` and `failures`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
failures=0
passes=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
