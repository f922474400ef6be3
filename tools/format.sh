#!/usr/bin/env bash
# Formats every C++ file under src, tests and bench with the repository's .clang-format.
# --check changes nothing and fails, naming each file and line, when a file differs (CI runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
                         'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format ok: ${#files[@]} files"
else
  clang-format -i "${files[@]}"
fi
