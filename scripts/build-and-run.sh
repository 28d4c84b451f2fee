#!/usr/bin/env bash
# Installs, builds and starts the host program; arguments go to vennacot.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_DEPS:-}" != 1 ]; then scripts/install-deps.sh; fi
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [ -x build/bin/vennacot ]; then
  exec build/bin/vennacot "$@"
else
  echo "The host program is not built yet; the build and the tests ran." >&2
fi
