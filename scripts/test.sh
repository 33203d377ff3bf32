#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh
stage setup bash scripts/setup.sh
stage "debug build" bash -c 'cmake --preset debug && cmake --build --preset debug'
stage tests ctest --preset debug
