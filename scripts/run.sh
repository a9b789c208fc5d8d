#!/usr/bin/env bash
# Installs what is missing, builds and starts Pellworth (--en: enPellworth).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
program=Pellworth
[ "${1:-}" = "--en" ] && program=enPellworth
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exe=$(find build -type f -name "$program" -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
  echo "Built. The program $program does not exist yet; the calculation can be tried with build/tools/weave_probe."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. Run it under a virtual one:  xvfb-run -a -s '-screen 0 1280x1024x24' $exe"
  exit 1
fi
# The parameter tables and history are taken from the current directory.
cd data && exec "../$exe"
