#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# dpkg-dev and file: CPack reads the Debian package's library dependencies with them.
$SUDO apt-get install -y --no-install-recommends \
  cmake g++ make ninja-build pkg-config libgtest-dev \
  libsdl2-dev libsdl2-ttf-dev libpng-dev libx11-dev libxtst-dev fonts-dejavu-core xvfb xauth python3 tmux tzdata \
  xfonts-base dpkg-dev file
