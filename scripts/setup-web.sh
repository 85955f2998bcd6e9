#!/usr/bin/env bash
# Installs what the browser build and its tests need, and builds the C libraries for WebAssembly from
# Debian's source packages into a cache that later runs on this machine reuse.
#
# Prints the folder of the built libraries (the prefix the browser build searches) as its last line.
# Nothing is downloaded but Debian packages and their sources: emscripten's own ports stay off.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  emscripten dpkg-dev                 # the compiler, and dpkg-source to unpack source packages
  cmake ninja-build python3 fonts-dejavu-core fonts-nanum  # the build and the fonts it bakes
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libbox2d-dev libfreetype-dev  # their versions pick the sources
  nlohmann-json3-dev libboost-dev libcli11-dev  # header-only: used as installed
  fonttools lame pngquant brotli librsvg2-bin    # fonts cut to the texts' glyphs, sounds, packed images, precompression
  chromium                            # the browser tests (driven from node)
)
# node and npm may come with the machine from elsewhere; Debian's are taken only when there are none.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then PACKAGES+=(nodejs npm); fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# Debian's emscripten runs its JavaScript tools with the system node, which finds Debian's node
# modules (acorn and friends) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

CACHE="${QV_WASM_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvandell/wasm-libs}"
EMCC_VERSION="$(emcc --version 2>/dev/null | head -n 1)"
# Libraries built by another compiler or with other flags never mix: each gets its own prefix.
FLAGS="-O2"
PREFIX="$CACHE/$(printf '%s\n%s\n' "$EMCC_VERSION" "$FLAGS" | sha1sum | cut -c1-12)"
mkdir -p "$PREFIX/.stamps"

# One build of the libraries at a time on this machine; a second run waits and then finds them built.
exec 9>"$CACHE/.lock"
flock 9

# The source version of the Debian package that gives the desktop build its library.
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

ensure_deb_src() {
  if apt-get source --print-uris -qq "$1" >/dev/null 2>&1 && [ -n "$(apt-get source --print-uris -qq "$1" 2>/dev/null)" ]; then
    return
  fi
  echo "Enabling Debian's source packages" >&2
  local list=/etc/apt/sources.list.d/quorvandell-deb-src.sources
  local suites=(bookworm bookworm-updates)
  . /etc/os-release
  if [ -n "${VERSION_CODENAME:-}" ]; then suites=("$VERSION_CODENAME" "$VERSION_CODENAME-updates"); fi
  $SUDO tee "$list" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${suites[*]}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: ${suites[0]}-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -qq >&2
}

# build NAME SOURCE_PACKAGE VERSION CMAKE_OPTIONS...: fetches, unpacks, builds and installs one
# library unless the same version was already built with the same recipe.
build() {
  local name="$1" srcpkg="$2" version="$3"
  shift 3
  local recipe
  recipe="$(printf '%s\n' "$srcpkg=$version" "$@" | sha1sum | cut -c1-12)"
  local stamp="$PREFIX/.stamps/$name-$recipe"
  if [ -f "$stamp" ]; then return; fi
  echo "Building $name ($srcpkg $version) for WebAssembly" >&2
  ensure_deb_src "$srcpkg"
  local work
  work="$(mktemp -d)"
  # apt fetches as its own user when it may write the folder.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work"; else chmod 755 "$work"; fi
  (
    cd "$work"
    apt-get source -qq --download-only "$srcpkg=$version" >&2
    dpkg-source -x --no-check ./*.dsc src >/dev/null
    emcmake cmake -S src -B build -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >build.log 2>&1 ||
      { tail -n 40 build.log >&2; exit 1; }
    cmake --build build -j "${JOBS:-$(nproc)}" >>build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
    cmake --install build >>build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
  )
  rm -rf "$work"
  rm -f "$PREFIX/.stamps/$name-"*
  touch "$stamp"
}

# SDL: the window is the page's canvas, input its pointer and touch events, the renderer WebGL.
# Sound goes through the browser's own audio (the engine's web audio backend), threads are not used.
build sdl2 libsdl2 "$(source_version libsdl2-dev)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_AUDIO=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF
# FreeType for SDL_ttf, with none of its optional compressed-font and shaping helpers.
build freetype freetype "$(source_version libfreetype-dev)" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf libsdl2-ttf "$(source_version libsdl2-ttf-dev)" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# PNG only, decoded by the stb_image copy that SDL_image's source carries (and saved with its miniz).
build sdl2_image libsdl2-image "$(source_version libsdl2-image-dev)" \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build box2d box2d "$(source_version libbox2d-dev)" \
  -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

echo "$PREFIX"
