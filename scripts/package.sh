#!/usr/bin/env bash
# Builds the Debian package of the release programs (no tests) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset package >/dev/null
cmake --build --preset package
ls build/package/packages/tonarch_*.deb
