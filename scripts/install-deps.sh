#!/usr/bin/env bash
# Installs the Debian packages the build needs (apt-get; sudo when not root).
# --web: also what the browser build and its tests need (emscripten, chromium, node and npm).
set -euo pipefail
web=0
if [ "${1:-}" = "--web" ]; then web=1; fi
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libgles-dev libegl-dev libglm-dev nlohmann-json3-dev libstb-dev libbullet-dev
  fonts-dejavu-core libgtest-dev libgmock-dev googletest libbenchmark-dev
  # tools/make_ui_sprites.py draws the multiplier labels in that font with Pillow
  python3-pil
  # fuzzing: clang, its libFuzzer and sanitizer runtimes, llvm-symbolizer for readable stacks
  clang libclang-rt-14-dev llvm
)
if [ "$web" -eq 1 ]; then
  # dpkg-dev unpacks the source packages the browser build compiles its libraries from.
  packages+=(emscripten chromium dpkg-dev)
  # A machine may bring its own Node.js; Debian's is only the fallback.
  if ! command -v node > /dev/null || ! command -v npm > /dev/null; then packages+=(nodejs npm); fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
