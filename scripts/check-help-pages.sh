#!/usr/bin/env bash
# Checks the help pages as the guide a musician reads: every page is reachable from the contents
# page; every picture a page shows is there and says in words what it shows (for a screen reader
# and a missing file); every page shows at least one, and every window's picture in pictures/ is
# shown by some page, so that each window has its picture and its section in the guide; and no
# caption is quoted with its keyboard mnemonic ("&amp;Undo" where the window shows "Undo").
# usage: check-help-pages.sh HELP-FOLDER
set -euo pipefail
help=$(realpath "$1")
failed=0
fail() {
  echo "help: $*"
  failed=1
}

shown=""
for page in "$help"/*.htm; do
  name=$(basename "$page")
  grep -q '<img ' "$page" || fail "$name shows no picture of its window"
  [ "$name" = index.htm ] || grep -q "href=\"$name\"" "$help/index.htm" ||
    fail "$name is not linked from the contents page"
  grep -n '&amp;[A-Za-z]' "$page" | sed "s/^/help: $name quotes a mnemonic: /" || true
  grep -q '&amp;[A-Za-z]' "$page" && failed=1
  # One <img ...> a line; the pages are written so.
  while IFS= read -r tag; do
    source=$(sed -nE 's/.*src="([^"]*)".*/\1/p' <<<"$tag")
    if [ -z "$source" ]; then
      fail "$name has a picture without src: $tag"
      continue
    fi
    case "$source" in
      pictures/*.png) ;;
      *) fail "$name shows '$source', which is not one of pictures/*.png" ;;
    esac
    [ -f "$help/$source" ] || fail "$name shows '$source', which is not there"
    grep -qE 'alt="[^"]+"' <<<"$tag" || fail "$name shows '$source' without an alt text"
    shown="$shown $source"
  done < <(grep -oE '<img [^>]*>' "$page" || true)
done

count=0
for picture in "$help"/pictures/*.png; do
  [ -e "$picture" ] || break
  count=$((count + 1))
  source="pictures/$(basename "$picture")"
  case " $shown " in *" $source "*) ;; *) fail "no page shows $source" ;; esac
done
[ "$count" -gt 0 ] || fail "holds no pictures in $help/pictures"

[ $failed -eq 0 ] && echo "help: $(ls "$help"/*.htm | wc -l) pages, all reachable, showing all $count pictures"
exit $failed
