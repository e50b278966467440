#!/usr/bin/env bash
# Writes a help2man include file with a SUB-COMMANDS section: each of the data tool's
# sub-commands with its own --help, so that the man page lists their arguments and options.
#   data-tool-commands.sh TORVEL_DATA OUTPUT
set -euo pipefail
tool=$1
output=$2
commands=$("$tool" --help | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
{
  echo "[SUB-COMMANDS]"
  for command in $commands; do
    echo ".SS \"$command\""
    echo ".nf"
    # Backslashes and lines that start like a request are taken as text.
    "$tool" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
    echo ".fi"
  done
} > "$output"
