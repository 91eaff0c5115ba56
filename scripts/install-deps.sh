#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, and any named as arguments, only those
# that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  "$@"
)
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
