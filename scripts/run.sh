#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. Without MIDI hardware configured it
# connects to the built-in virtual module. Arguments are passed on (a configuration name).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug --target tonarch
exec ./build/debug/ui/tonarch "$@"
