#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Tonarch needs.
# Idempotent: asks apt only for what is missing, and does nothing when all is there.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  clang-format
  clang
  libclang-rt-14-dev
  lld
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  librtmidi-dev
  libasound2-dev
  libjack-jackd2-dev
  jackd2
  libpugixml-dev
  libsqlite3-dev
  liblo-dev
  python3-mido
  qt6-base-dev
  qt6-base-dev-tools
  libgl-dev
  xvfb
  libxml2-utils
  xauth
  desktop-file-utils
  appstream
  dpkg-dev
  file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to enable realtime scheduling; answer for it.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo_cmd[@]}" debconf-set-selections 2>/dev/null || true
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
