#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need,
# only when one of them is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin qt6-tools-dev
  # The print path turns the report's PDF into printer pages.
  qt6-pdf-dev
  # The platform plugins (offscreen, xcb) and GL are only recommended by
  # Qt's packages; a bare machine needs them named.
  qt6-qpa-plugins libglx-mesa0 libgl1-mesa-dri
  libgl-dev libxrandr-dev libchm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fp-utils
  # localedef sources, for the test that numbers ignore a comma locale
  locales
  # A font with the Chinese program's characters (a bare system has none).
  fonts-wqy-microhei
  # The Kai typeface the reports ask for (as "標楷體", see
  # data/fonts/pellworth-fonts.conf) and Qt's own translations, which give
  # Pellworth's standard dialogs their Chinese texts.
  fonts-arphic-ukai qt6-translations-l10n
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
