#!/usr/bin/env bash
# The browser build's load time to the first drawn frame and its frame times in headless
# chromium, as a small table: scripts/web-perf.sh [SECONDS_PER_SAMPLE]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/web.sh" >/dev/null
if [ ! -d "$root/web/node_modules/puppeteer-core" ]; then
  (cd "$root/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
exec node "$root/web/browser_perf.js" "$root/build-web" "${1:-5}"
