#!/usr/bin/env bash
# The browser build's tests in Debian's chromium (headless): builds the page first when needed
# (scripts/web.sh), installs puppeteer-core into web/node_modules (it downloads no browser) and
# plays the page. Screenshots and the page's console go to build-web/test-artefacts/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || { echo "web-test.sh: chromium is missing (apt-get install chromium)" >&2; exit 1; }
command -v node >/dev/null || { echo "web-test.sh: node is missing" >&2; exit 1; }
"$root/scripts/web.sh"
if [ ! -d "$root/web/node_modules/puppeteer-core" ]; then
  (cd "$root/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
exec node "$root/web/browser_test.js" "$root/build-web"
