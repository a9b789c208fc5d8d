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
exe=$(realpath "$exe")

# The report pictures are read from the per-user data folder (what an
# installation puts there); a copy the user already has is kept.
img="${XDG_DATA_HOME:-$HOME/.local/share}/MXPL/Img"
mkdir -p "$img"
for picture in QRV.gif qrv_logo_s.gif; do
  [ -e "$img/$picture" ] || [ ! -e "data/$picture" ] || cp "data/$picture" "$img/"
done

# The embedded browser's sandbox refuses to start for root (a container);
# an ordinary user keeps it.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# The parameter tables, pictures and file history are looked up in the
# current directory, so the program runs in data/.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. Run it under a virtual one:"
  prefix=""
  [ "$(id -u)" = 0 ] && prefix="QTWEBENGINE_DISABLE_SANDBOX=1 "
  echo "  cd $(pwd)/data && ${prefix}xvfb-run -a -s '-screen 0 1280x1024x24' $exe"
  exit 1
fi
cd data && exec "$exe"
