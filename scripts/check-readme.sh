#!/usr/bin/env bash
# Checks that the read-me is not out of date: its run and test commands are on its first screen
# and are there to run, every path of the repository it names exists, and every command-line
# example that needs no hardware and no window (`tonarch-cli --virtual ...`) runs and succeeds,
# each in a home folder of its own, as a new user would run it.
# usage: check-readme.sh TONARCH_CLI README
set -euo pipefail
program=$(realpath "$1")
readme=$(realpath "$2")
root=$(dirname "$readme")
# A terminal's first screen: what a new user sees before scrolling.
first_screen=40
example_seconds=120

failed=0
fail() {
  echo "README: $*"
  failed=1
}

for command in ./scripts/run.sh ./scripts/test.sh; do
  head -n "$first_screen" "$readme" | grep -qF "$command" ||
    fail "'$command' is not on the first $first_screen lines"
  [ -x "$root/$command" ] || fail "'$command' is not an executable file"
done

# Paths of the repository: words starting with one of its top folders, in text, code or links.
# A placeholder ("fuzz/corpus/<target>") ends the path before it; "./" and a closing full stop
# or bracket are not part of it.
folders=$(find "$root" -mindepth 1 -maxdepth 1 -type d ! -name build ! -name .git -printf '%f\n' |
  sed 's/\./\\./g' | paste -sd '|')
paths=$(grep -oE "(^|[[:space:]\`(])(\./)?($folders)/[A-Za-z0-9_./@-]*" "$readme" |
  sed -E -e 's/^[[:space:]`(]//' -e 's#^\./##' -e 's/[.]+$//' | sort -u)
[ -n "$paths" ] || fail "names no path of the repository; the search for them is broken"
while read -r path; do
  [ -e "$root/$path" ] || fail "names '$path', which the repository does not hold"
done <<<"$paths"

# The examples: indented code lines (a "$ " prompt allowed) running tonarch-cli --virtual; a
# comment after two spaces and a "#" is not part of the command.
examples=$(grep -E '^ {4,}(\$ )?tonarch-cli --virtual ' "$readme" |
  sed -E -e 's/^ +(\$ )?//' -e 's/ {2,}# .*$//')
[ -n "$examples" ] || fail "holds no 'tonarch-cli --virtual' example"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tonarch-readme.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"
ln -s "$program" "$scratch/bin/tonarch-cli"
number=0
while IFS= read -r example; do
  number=$((number + 1))
  home="$scratch/home$number"
  mkdir -p "$home/Documents" "$home/runtime"
  chmod 700 "$home/runtime"
  # A new user's home: nothing configured, settings, data and caches all inside it.
  if ! output=$(cd "$home" && env -u TONARCH_SETTINGS -u TONARCH_DATA_DIR -u TONARCH_MIDI_API \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" PATH="$scratch/bin:$PATH" \
    timeout "$example_seconds" bash -c "$example" </dev/null 2>&1); then
    fail "the example '$example' failed:"
    echo "$output" | tail -n 20
  fi
done <<<"$examples"

[ $failed -eq 0 ] && echo "README: the commands, $(wc -l <<<"$paths") paths and" \
  "$(wc -l <<<"$examples") examples are current"
exit $failed
