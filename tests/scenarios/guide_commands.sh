# Sourced by the scenarios that walk a guide of docs/: GUIDE_SCRIPT holds the commands of the
# guide's ```sh blocks (the lines between a ```sh line and the next ``` line), and bin/ of the
# scratch folder the programs under their installed names. A play in a window becomes a short
# headless run; every run of the player is logged in $calls with its status, whether it was
# headless, and its arguments.
#   guide_commands GUIDE PLAYER TOOL
guide_commands() {
  local guide=$1 player=$2 tool=$3
  mkdir -p "$work/bin" "$work/guide"
  calls=$work/player-calls.log
  : > "$calls"
  ln -s "$tool" "$work/bin/torvel-data"
  cat > "$work/bin/torvel-rt" <<END
#!/usr/bin/env bash
args=()
headless=no
for arg in "\$@"; do
  case "\$arg" in
    --headless) headless=yes; args+=("\$arg") ;;
    --window) ;;
    *) args+=("\$arg") ;;
  esac
done
if [ \$headless = no ]; then args=(--headless --frames 300 "\${args[@]}"); fi
"$player" "\${args[@]}"
status=\$?
printf '%s %s %s\n' "\$status" "\$headless" "\${args[*]}" >> "$calls"
exit \$status
END
  chmod +x "$work/bin/torvel-rt"
  GUIDE_SCRIPT=$work/guide.sh
  awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$guide" > "$GUIDE_SCRIPT"
}
