#!/usr/bin/env bash
# Installs what the build, the tests and the demo need from Debian's packages,
# only what is missing. Safe to run again.
set -euo pipefail
PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev libsodium-dev libminizip-dev zlib1g-dev libstb-dev
  # fonts and Qt's Japanese translations for the dialogs, display for the demo
  fonts-ipafont-gothic fonts-ipafont qt6-translations-l10n xvfb xauth
  # real peers and reference tools of the tests and benchmarks
  poppler-utils libglib2.0-bin tinyproxy python3 python3-aiosmtpd python3-pil dovecot-core dovecot-pop3d nkf curl imagemagick iproute2 util-linux
  # a packet filter inside the tests' private network namespaces (a host that drops packets)
  nftables
  # the time zones the mail tests set (UTC, Japan and two with odd offsets)
  tzdata
  # sanitizer and fuzzing runtime
  clang libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
