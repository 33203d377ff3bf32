#!/usr/bin/env bash
# Pictures of every window of the editor, offscreen and connected to its built-in virtual
# module, at the scales 1 and 2: build/gallery/NAME.png and NAME@2x.png. Fails when a window
# cannot be built, shown or connected, or when a picture is empty or of one colour. The pictures
# are taken by tonarch-gallery, the editor watched from outside (gallery/).
#   usage: scripts/gallery.sh [PATH-TO-TONARCH-GALLERY [FOLDER]]
# Without a program, the debug build's is built first.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-}"
folder="${2:-$repo/build/gallery}"
if [ -z "$program" ]; then
  (cd "$repo" && cmake --preset debug >/dev/null &&
    cmake --build --preset debug --target tonarch-gallery)
  program="$repo/build/debug/gallery/tonarch-gallery"
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tonarch-gallery.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$folder"
# A screen large enough for every window at both scales, so that none is squeezed.
cat >"$scratch/screen.json" <<'JSON'
{ "screens": [ { "name": "gallery", "x": 0, "y": 0, "width": 3840, "height": 2400,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$scratch/screen.json"
export TONARCH_GALLERY="$folder"
# The pictures show a musician's session, not the machine that takes them: the editor runs as
# "alex" in a home folder of its own (under the build folder, made afresh for each scale), with
# its settings and data folder where they would be on a musician's computer.
session="$(cd "$folder/.." && pwd)/home"
for scale in 1 2; do
  # Each scale starts afresh: its own home, settings, documents and instance.
  home="$session/alex"
  rm -rf "$home"
  mkdir -p "$home/Documents"
  run="$scratch/$scale"
  mkdir -p "$run/runtime"
  chmod 700 "$run/runtime"
  suffix=""
  [ "$scale" = 1 ] || suffix="@${scale}x"
  env -u TONARCH_SETTINGS -u TONARCH_DATA_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
    -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_CONFIG_DIRS \
    HOME="$home" USER=alex LOGNAME=alex XDG_RUNTIME_DIR="$run/runtime" \
    QT_SCALE_FACTOR="$scale" TONARCH_GALLERY_SUFFIX="$suffix" \
    "$program" "Gallery"
done
for name in MainWindow Keyboard ConfigureKeyboard ConfigureDevice ControlSampler EnvelopeGraph \
  About Help PresetSelection MessageLog CopyPreset ExportData DumpPreset ChooseLayer Backup \
  BackupProgress Restore InstrumentDefinition MainWindowFileMenu SequencerNames SavePreset ValueMenu PictureMenu \
  PresetEditor Library PresetLinks PresetArp Splits PresetCords LayerCords BankMap TestMidiLink \
  SetupEditor SelectSetup MasterEditor MasterArps VelocityMenu ArpEditor ImportMidi TuningEditor \
  Staff Options Controllers BeatEditor Mappings Names; do
  for suffix in "" "@2x"; do
    if [ ! -s "$folder/$name$suffix.png" ]; then
      echo "gallery: $folder/$name$suffix.png is missing" >&2
      exit 1
    fi
  done
done
