#!/usr/bin/env bash
# Installs what is missing, builds and starts Pellworth (--en: enPellworth).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
program=Pellworth
[ "${1:-}" = "--en" ] && program=enPellworth
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the installation holds; the tests and benchmarks are built by
# scripts/test.sh.
cmake --build build -j"$(nproc)" --target Pellworth enPellworth htmlengine hhctrl help_file
# Start as an installation would: installed into build/install and started
# through its launcher, which prepares the user's working folder
# ($XDG_DATA_HOME/MXPL/work) and the report pictures, and runs the program there.
cmake --install build --prefix build/install >/dev/null
launcher=$(realpath "build/install/bin/$program")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. Run it under a virtual one:"
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $launcher"
  exit 1
fi
exec "$launcher"
