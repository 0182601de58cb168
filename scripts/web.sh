#!/usr/bin/env bash
# The browser build: ./scripts/web.sh [--serve | --lan] [--port N]
# Builds Bullet and SDL2 from Debian's source packages with emscripten (once), then the game,
# and writes a static page into build-web/: index.html, runner.js, runner.wasm, runner.data
# (the packed assets). --serve serves it on 127.0.0.1; --lan on this machine's network address.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-web"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${WEB_JOBS:-$(nproc)}"
serve=""
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=local ;;
    --lan) serve=lan ;;
    --port) port="$2"; shift ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option \"$1\"" >&2; exit 2 ;;
  esac
  shift
done
for tool in emcc emcmake apt-get dpkg-source cmake ninja python3; do
  command -v "$tool" >/dev/null || { echo "web.sh: $tool is missing (apt-get install emscripten)" >&2; exit 1; }
done
# emcc's optimiser needs acorn from Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
toolchain="$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake"
[ -f "$toolchain" ] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
start=$(date +%s)
log="$out/build.log"
mkdir -p "$out"
: >"$log"
quiet() { "$@" >>"$log" 2>&1 || { echo "web.sh: failed: $*  (see $log)" >&2; tail -20 "$log" >&2; exit 1; }; }

# Debian's own source of a package through a private list file: the machine's apt sources stay.
fetch_source() {
  local package="$1" apt="$deps/apt"
  mkdir -p "$apt/lists/partial" "$deps/src"
  echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
  local opts=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=- -o Dir::State::Lists="$apt/lists")
  [ -n "$(ls "$apt/lists" 2>/dev/null | grep -v partial)" ] || quiet apt-get "${opts[@]}" update
  (cd "$deps/src" && quiet apt-get "${opts[@]}" source --download-only "$package")
  local dsc
  dsc="$(ls "$deps/src/$package"_*.dsc | head -1)"
  rm -rf "$deps/src/$package"
  quiet dpkg-source -x "$dsc" "$deps/src/$package"
}

build_deps() {
  echo "web.sh: building Bullet and SDL2 for the browser (once)"
  fetch_source bullet
  fetch_source libsdl2
  local flags=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")
  quiet cmake -S "$deps/src/bullet" -B "$deps/bullet-build" "${flags[@]}" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_EGL=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_VHACD=OFF -DINSTALL_LIBS=OFF \
    -DUSE_DOUBLE_PRECISION=OFF
  quiet cmake --build "$deps/bullet-build" -j"$jobs" --target BulletDynamics BulletCollision LinearMath
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find "$deps/bullet-build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  (cd "$deps/src/bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  quiet cmake -S "$deps/src/libsdl2" -B "$deps/sdl2-build" "${flags[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  quiet cmake --build "$deps/sdl2-build" -j"$jobs"
  quiet cmake --install "$deps/sdl2-build"
  touch "$deps/stamp"
}
[ -f "$deps/stamp" ] || build_deps
[ "${WEB_DEPS_ONLY:-}" = 1 ] && exit 0

# The header-only libraries are the machine's own (the same versions as the desktop build).
for lib in nlohmann glm stb; do
  [ -d "$prefix/include/$lib" ] || cp -r "/usr/include/$lib" "$prefix/include/$lib"
done
game="$out/game"
if [ ! -f "$game/CMakeCache.txt" ]; then
  quiet cmake -S "$root" -B "$game" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_BUILD_TYPE=Release -DRUNNER_WEB_PREFIX="$prefix"
fi
quiet cmake --build "$game" -j"$jobs" --target runner
for f in runner.js runner.wasm runner.data; do
  cmp -s "$game/$f" "$out/$f" || cp "$game/$f" "$out/$f"
done
cp "$root/web/index.html" "$out/index.html"
echo "web.sh: the page is in build-web/ ($(( $(date +%s) - start )) s)"

if [ -n "$serve" ]; then
  if [ "$serve" = lan ]; then
    address="$(ip -4 route get 1.1.1.1 2>/dev/null | sed -n 's/.* src \([0-9.]*\).*/\1/p')"
    [ -n "$address" ] || address="$(hostname -I 2>/dev/null | awk '{print $1}')"
    [ -n "$address" ] || { echo "web.sh: no network address found for --lan" >&2; exit 1; }
  else
    address=127.0.0.1
  fi
  echo "web.sh: serving http://$address:$port/ (Ctrl-C stops)"
  cd "$out" && exec python3 -m http.server "$port" --bind "$address"
fi
