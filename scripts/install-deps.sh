#!/usr/bin/env bash
# Brings a fresh Debian 12 machine to a state where Rovelin builds, runs and tests.
# Does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
    qt6-base-dev qt6-pdf-dev qt6-svg-dev qt6-httpserver-dev
    qtkeychain-qt6-dev libsecret-1-0 qcoro-qt6-dev
    libsqlite3-dev libzip-dev libxlsxwriter-dev libqrencode-dev libserialport-dev
    libfontconfig-dev zlib1g-dev libjpeg62-turbo-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev zbar-tools
    gnome-keyring dbus-daemon
    fonts-noto-core fonts-noto-mono fonts-liberation2 fonts-noto-color-emoji qt6-translations-l10n
    poppler-utils qpdf openssl pkg-config cmake ninja-build g++ xvfb xauth
    python3-xlrd python3-xlwt python3-openpyxl python3-pil libreoffice-calc-nogui zip unzip time
    clang-14 libclang-rt-14-dev ccache
    libfreexl-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
