#!/usr/bin/env bash
# The game target alone (what scripts/play builds) makes every file a first run shows: the
# logo and opening films, the film screen's backdrop and the briefing's pictures.
#   play_target_inputs.sh <build folder> <game directory>
set -euo pipefail
build=$1 game=$2
# Every node of the target's build graph, generated files included, relative to the build.
nodes=$(ninja -C "$build" -t graph marrowdale | grep -o '"[^"]*"' | tr -d '"' | sort -u)
relative=${game#"$build"/}
missing=0
for f in video/logo.avi video/u_opening.avi video/c_opening.avi movie.pcx blank1.pcx dialogs/uscenbk.pcx senmpu.pcx; do
  if ! grep -qxF "$relative/$f" <<<"$nodes"; then
    echo "FAIL: building marrowdale does not make $f"
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
echo "the game target makes its films and pictures"
