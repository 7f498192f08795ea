#!/usr/bin/env bash
# Installs the Debian packages corvale needs to build, test and run.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git python3
  qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins libqt5opengl5-dev qttools5-dev-tools libqt5svg5-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  liblua5.2-dev lua-socket lua-socket-dev
  libcrypto++-dev libcjson-dev zlib1g-dev qtkeychain-qt5-dev
  libopus-dev libvpx-dev libyuv-dev libwebrtc-audio-processing-dev libspeexdsp-dev libpulse-dev
  pulseaudio pulseaudio-utils espeak-ng sox
  libgtest-dev libgmock-dev libbenchmark-dev
  libprotobuf-dev protobuf-compiler
  clang libclang-rt-14-dev lld
  clang-format clang-tidy
  openssl gzip tar tinyproxy microsocks e2fsprogs
  xvfb xauth libgl1-mesa-dri xdotool libxcb1-dev trayer xcompmgr x11-xserver-utils openbox xserver-xephyr
  fonts-liberation fonts-roboto
  fonts-dejavu-core qttranslations5-l10n
  desktop-file-utils shared-mime-info xdg-utils
  mupdf-tools libreoffice-core-nogui libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
  qt5-image-formats-plugins libxlsxwriter-dev xclip
  poppler-utils
)

installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another apt (an unattended upgrade, a second install) may hold the locks for
# a while: wait for it rather than fail. apt-get waits for the dpkg lock by
# itself, but not for the package lists' lock, so the refresh retries.
lock_wait=900
# Refresh the package lists only when they are missing or older than a day.
if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mtime -1 2>/dev/null | head -n 1)" ]; then
  deadline=$(( $(date +%s) + lock_wait ))
  until $sudo apt-get -q update; do
    [ "$(date +%s)" -lt "$deadline" ] || exit 1
    echo "apt-get update failed; retrying in 10 s (another apt may hold its lock)"
    sleep 10
  done
fi
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=$lock_wait install -y -q --no-install-recommends "${missing[@]}"
# tinyproxy's package starts a system-wide daemon; the tests start their own.
if command -v systemctl >/dev/null 2>&1; then $sudo systemctl disable --now tinyproxy >/dev/null 2>&1 || true; fi
