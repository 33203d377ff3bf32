#!/usr/bin/env bash
# Installs what is missing, builds the editor as it ships (optimised, without the sanitizers the
# tests run under) and starts it. Without MIDI hardware configured it connects to the built-in
# virtual module. Arguments are passed on (a configuration name).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset package >/dev/null
cmake --build build/package --target tonarch
exec ./build/package/ui/tonarch "$@"
