#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Checks with dpkg first: a machine that has everything pays nothing.
set -u

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # checks: make tidy, make format-check
  clang-tidy-14 clang-format-14
  # engine and game
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev libogg-dev libgl1-mesa-dri libpng-dev
  nlohmann-json3-dev libzstd-dev libsqlite3-dev libcurl4-openssl-dev libfmt-dev librsvg2-dev
  # art sources baked at build time
  fonts-noto-color-emoji fonts-quicksand fonts-comfortaa
  # tests and benchmarks
  libgtest-dev libgmock-dev librapidcheck-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth libcairo2-dev sox
  # desktop files, AppStream metadata and the package, checked in the tests
  desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
    echo "install-deps: missing packages and no sudo to install them: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq >/dev/null || true
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

still=()
for p in "${missing[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || still+=("$p")
done
if [ ${#still[@]} -ne 0 ]; then
  echo "install-deps: could not install: ${still[*]}" >&2
  exit 1
fi
