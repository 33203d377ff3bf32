#!/usr/bin/env bash
# Checks that the manual page of tonarch-cli describes every command (and every sub-command) that
# the program's own overview lists, so the page cannot fall behind the program.
# usage: check-manual-commands.sh TONARCH_CLI MANUAL_PAGE
set -euo pipefail
program=$1
page=$2

# The overview's command column: the text before the first run of two spaces, from the line after
# "Commands:" to the first empty line; a line indented further goes on the description above.
# The whole help is read first: awk stops at the overview's end, and a program still writing into
# the closed pipe would fail the pipeline.
help=$("$program" --help)
commands=$(awk '/^Commands:/ {inside = 1; next} inside && /^$/ {exit}
  inside && /^   / {next}
  inside {sub(/^  /, ""); split($0, parts, /  +/); print parts[1]}' <<<"$help")
[ -n "$commands" ] || { echo "no commands in the overview of $program"; exit 1; }

# The page's headings with the troff escapes taken out: ".B cache build\fR|\fBshow" reads as
# "cache build|show".
headings=$(grep -E '^\.(B|BR|TP) ' "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g' \
  -e 's/^\.[A-Z]* //')

missing=0
while read -r name rest; do
  sub=$(awk '{print $1}' <<<"$rest")
  # A sub-command is a lower-case word (alternatives with "|"); anything else is an operand.
  if [[ ! $sub =~ ^[a-z][a-z|-]*$ ]]; then
    sub=""
  fi
  for word in ${sub//|/ }; do
    if ! grep -qE "^$name( .*)?(^| |\\|)$word(\\||$| )" <<<"$headings"; then
      echo "the manual page does not describe '$name $word'"
      missing=1
    fi
  done
  if [ -z "$sub" ] && ! grep -qE "^$name( |$)" <<<"$headings"; then
    echo "the manual page does not describe '$name'"
    missing=1
  fi
done <<<"$commands"
exit $missing
