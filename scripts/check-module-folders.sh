#!/usr/bin/env bash
# Fails when a file inside module/ includes a file of a folder above its own. From the bottom:
# module/link/ (the connection and what every part uses), the parts' folders (names/, transfers/,
# setup/, files/, librarian/, doctor/), then the owner at the top of module/ (module/*.h), which
# holds the connection and the parts. The link includes nothing from the parts' folders; a part never
# includes the owner.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    module/link/*) echo 0 ;;
    module/names/* | module/transfers/* | module/setup/* | module/files/* | module/librarian/* | module/doctor/*) echo 1 ;;
    module/*/*) echo 9 ;;  # a folder this script does not know yet: say so below
    module/*) echo 2 ;;
  esac
}

status=0
while IFS= read -r file; do
  own=$(rank "$file")
  if [ "$own" = 9 ]; then
    echo "$file: module/ has a folder this check does not place; add it to scripts/check-module-folders.sh"
    status=1
    continue
  fi
  while IFS= read -r included; do
    theirs=$(rank "$included")
    if [ "$theirs" -gt "$own" ]; then
      echo "$file includes $included, which lies above it"
      status=1
    fi
  done < <(sed -n 's/^#include "\(module\/[^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard -- 'module/*.h' 'module/*.cpp')
exit $status
