#!/usr/bin/env bash
# Starts the editor offscreen with settings, documents and runtime files of its own, against the
# built-in virtual module, and succeeds when it connects and quits cleanly. tonarch-gallery is
# the editor as it ships, watched from outside until it connects (gallery/).
#   usage: scripts/ui-smoke-test.sh PATH-TO-TONARCH-GALLERY
set -euo pipefail
program="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tonarch-smoke.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
export TONARCH_SETTINGS="$scratch/settings.conf"
export TONARCH_DATA_DIR="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime"
export TONARCH_SMOKE_TEST=1
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$program" "Smoke Test"
