#!/usr/bin/env bash
# Installs the built package with apt, runs the installed programs as a user would, and removes
# the package again: what a fresh Debian 12 machine does with it. Needs root (or sudo).
# usage: package-check.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls -t build/package/packages/tonarch_*.deb | head -n 1)}
deb=$(realpath "$deb")
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
if dpkg-query -W -f='${Status}' tonarch 2>/dev/null | grep -q "install ok installed"; then
  echo "package-check: tonarch is installed already; remove it first" >&2
  exit 1
fi
home=$(mktemp -d)
remove() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq tonarch >/dev/null || true
  rm -rf "$home"
}
trap remove EXIT

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$deb"
for file in /usr/bin/tonarch /usr/bin/tonarch-cli /usr/bin/tonarch-virtual-module \
  /usr/share/applications/com.quillmarsh.Tonarch.desktop \
  /usr/share/metainfo/com.quillmarsh.Tonarch.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/tonarch.svg \
  /usr/share/icons/hicolor/48x48/apps/tonarch.png /usr/share/man/man1/tonarch-cli.1.gz \
  /usr/share/tonarch/ReadMe.txt /usr/share/tonarch/help/index.htm \
  /usr/share/tonarch/help/MainView.htm /usr/share/tonarch/help/Librarian.htm \
  /usr/share/tonarch/help/pictures/MainWindow.png \
  /usr/share/mime/packages/com.quillmarsh.Tonarch.xml; do
  [ -e "$file" ] || { echo "package-check: $file is not installed" >&2; exit 1; }
done

# A fresh user: nothing configured, no MIDI hardware.
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
(cd "$home" && /usr/bin/tonarch --version)
(cd "$home" && /usr/bin/tonarch-cli --version)
(cd "$home" && /usr/bin/tonarch-cli --virtual identify)
(cd "$home" && /usr/bin/tonarch-virtual-module --version)

remove
trap - EXIT
if [ -e /usr/bin/tonarch-cli ]; then
  echo "package-check: removing the package left /usr/bin/tonarch-cli" >&2
  exit 1
fi
echo "package-check: installed, ran and removed $(basename "$deb")"
