#!/usr/bin/env bash
# Refreshes the pictures the help pages show (packaging/help/pictures/) and those of the read-me
# and the AppStream metadata (docs/screenshots/) from the screenshot gallery, so that the guide
# and the software centre show the windows as they are. Takes the pictures at scale 1: the
# help window shows them at their own size. Run it after a window changed, look at the changed
# pictures and commit them with the change.
#   usage: scripts/help-pictures.sh [GALLERY-FOLDER]
# Without a folder, scripts/gallery.sh makes the gallery in build/gallery first.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
gallery="${1:-}"
if [ -z "$gallery" ]; then
  "$repo/scripts/gallery.sh"
  gallery="$repo/build/gallery"
fi
pictures="$repo/packaging/help/pictures"
mkdir -p "$pictures"
# Not windows a musician opens: the sampler of every control kind, the staff drawn alone (the
# arp editor's picture holds it) and the main window with its File menu open.
not_shown="ControlSampler Staff MainWindowFileMenu"
count=0
for picture in "$gallery"/*.png; do
  name="$(basename "$picture" .png)"
  case "$name" in *@*) continue ;; esac
  case " $not_shown " in *" $name "*) continue ;; esac
  cp "$picture" "$pictures/$name.png"
  count=$((count + 1))
done
echo "help-pictures: $count pictures in $pictures"
# The read-me's picture and the software centre's three, under the names the metadata gives.
for pair in MainWindow:main-panel PresetEditor:preset-editor Library:library; do
  cp "$gallery/${pair%%:*}.png" "$repo/docs/screenshots/${pair#*:}.png"
done
