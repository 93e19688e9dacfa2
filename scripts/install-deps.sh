#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds with. Idempotent: apt-get runs only when a
# package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3 clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  libmimalloc-dev libisal-dev zlib1g-dev libbrotli-dev libssl-dev libicu-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libzip-dev zipcmp zipmerge ziptool libpcre2-dev libsqlite3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libimgui-dev fonts-dejavu-core xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
