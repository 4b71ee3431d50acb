#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when
# every one is present already.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libpq-dev
  libquazip1-qt6-dev libshp-dev
  postgresql-15 postgresql-contrib
  xvfb xauth clang-format
  poppler-utils fonts-noto-core qt6-image-formats-plugins
  cups-client fonts-liberation2
  iproute2
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
