#!/usr/bin/env bash
# Regenerates every image and sound in resources/ (--sheet FILE adds the review contact sheet).
# Uses Debian's Python (with python3-pil, python3-numpy) and lame; see tools/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 tools/gen_resources.py "$@"
