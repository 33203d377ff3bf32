#!/usr/bin/env bash
# Checks that the manual page of tonarch-cli describes every command (and every sub-command) that
# the program's own overview lists, every option a command's help names in that command's entries,
# and every global option in OPTIONS, so the page cannot fall behind the program.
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

# The page as text, its troff escapes taken out, and its COMMANDS entries by command: each line of
# an entry (".TP", its heading, its body) under the first word of its heading.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g' "$page")
entries=$(awk '/^\.SH/ {section = $2; name = ""; next}
  section != "COMMANDS" {next}
  /^\.TP/ {heading = 1; next}
  heading {heading = 0; line = $0; sub(/^\.[A-Z]+ /, "", line); split(line, words, " ")
    name = words[1]}
  name != "" {print name "\t" $0}' <<<"$text")
options_section=$(awk '/^\.SH/ {inside = ($2 == "OPTIONS"); next} inside' <<<"$text")

# An option is a whole word: --all is not found in --all-user-presets.
holds_option() {
  grep -qE -- "(^|[^a-z-])$1([^a-z-]|\$)" <<<"$2"
}

while read -r name _; do
  own=$("$program" help "$name" </dev/null | sed '/^Global options/,$d')
  described=$(awk -F'\t' -v name="$name" '$1 == name {print $2}' <<<"$entries")
  while read -r option; do
    if ! holds_option "$option" "$described"; then
      echo "the manual page does not describe '$option' of '$name'"
      missing=1
    fi
  done < <(grep -oE -- '--[a-z][a-z-]*' <<<"$own" | sort -u)
done <<<"$commands"

# The global options' column: what stands before the description on each line.
global=$(sed -n '/^Global options/,/^$/p' <<<"$help" | sed -nE 's/^  (--[^ ].*)/\1/p' |
  sed -E 's/ {2,}.*//' | grep -oE -- '--[a-z][a-z-]*')
[ -n "$global" ] || { echo "no global options in the overview of $program"; exit 1; }
for option in $global; do
  if ! holds_option "$option" "$options_section"; then
    echo "the manual page's OPTIONS do not describe '$option'"
    missing=1
  fi
done
exit $missing
