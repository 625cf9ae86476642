#!/usr/bin/env bash
# Installs what the build needs on Debian 12 and builds everything into build/.
#   UX7_SKIP_APT=1     skip the package installation
#   UX7_CROSS=1        also install the Windows cross compilers (mingw-w64, i686,
#                      and x86-64 for the build that runs the tests under
#                      wine64) and what cmake/build-windows-deps.sh needs to
#                      build the Windows JPEG, MP3 and TrueType libraries from
#                      Debian's sources
#   UX7_FUZZ=1         also install clang, for the fuzz targets (tests/fuzz)
#   UX7_CMAKE_ARGS     more options for cmake (e.g. -DUX7_SANITIZE=ON)
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build ccache pkg-config
  openjdk-17-jdk-headless libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core libmpg123-dev libosmesa6-dev lame
  libspandsp-dev espeak-ng libopenal-dev python3)
if [ "${UX7_CROSS:-0}" = 1 ]; then
  packages+=(g++-mingw-w64-i686 dpkg-dev nasm g++-mingw-w64-x86-64 wine64)
fi
if [ "${UX7_FUZZ:-0}" = 1 ]; then
  packages+=(clang)
fi

if [ "${UX7_SKIP_APT:-0}" != 1 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${packages[@]}"
fi

# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUX7_JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64 ${UX7_CMAKE_ARGS:-}
cmake --build build --parallel
