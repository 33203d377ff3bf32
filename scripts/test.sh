#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh
# With ccache, paths under the source folder are cached relative to it, and the build folder's
# path is left out of the debug information's key, so that a second clone on the same machine
# (CI's, at a path of its own) reuses the compiles of the first; a debugger may then look for
# such a file's sources in the first clone.
if [ -z "${CCACHE_BASEDIR:-}" ]; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
stage setup bash scripts/setup.sh
stage "debug build" bash -c 'cmake --preset debug && cmake --build --preset debug'
stage tests ctest --preset debug
