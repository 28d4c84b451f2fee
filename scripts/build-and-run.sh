#!/usr/bin/env bash
# Installs, builds and starts the host program; arguments go to vennacot.
# JOBS caps the parallel jobs (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_DEPS:-}" != 1 ]; then scripts/install-deps.sh; fi
cmake -S . -B build -G Ninja
cmake --build build -j "${JOBS:-$(nproc)}"
if [ -x build/bin/vennacot ]; then
  exec build/bin/vennacot "$@"
else
  echo "vennacot was not built; see the build output above." >&2
fi
