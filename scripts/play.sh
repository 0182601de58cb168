#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and plays the game. Extra arguments go
# to the runner (for example --headless --frames 600).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/build/runner" "$@"
