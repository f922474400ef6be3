#!/usr/bin/env bash
# Fails when the engine includes a game or host header: dependencies point down only.
set -u
root=${1:-.}
bad=$(grep -n -E '#include +"(app|battle|enemies|bossworld|menus|platform|desktop)/' "$root"/src/engine/* 2>/dev/null)
if [ -n "$bad" ]; then
  echo "engine reaches into the game or host:"; echo "$bad"; exit 1
fi
bad=$(grep -n -E '#include +"desktop/' "$root"/src/app/* "$root"/src/battle/* "$root"/src/enemies/* 2>/dev/null)
if [ -n "$bad" ]; then
  echo "game reaches into the host:"; echo "$bad"; exit 1
fi
echo "layers ok"
