#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need, then builds.
# Idempotent: packages already present are not asked for again.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  qt6-webengine-dev libqt6webenginewidgets6
  libxlsxwriter-dev libzint-dev libsodium-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libpq-dev
  postgresql-15 postgresql-client-15
  sqlite3 libsqlite3-dev postgresql-client
  fonts-noto-cjk xvfb xauth
  poppler-utils zbar-tools libreoffice-calc-nogui
  qt6-translations-l10n ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The compiler cache survives between runs on the same machine. Its other settings travel with the
# compiler launcher (CMakeLists.txt), so another checkout of the same sources hits the same entries.
export CCACHE_DIR=${CCACHE_DIR:-${HOME:-/tmp}/.ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# BUILD_TARGET=programs (scripts/run.sh) builds what a user runs; the default builds the tests too.
cmake --build "$BUILD_DIR" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
