#!/usr/bin/env bash
# Renders the dry test signal through the built plug-in with several factory programs.
#   tools/demo.sh BUILD_DIR OUT_DIR
# Writes OUT_DIR/signal.wav and OUT_DIR/<program>.wav, prints the plug-in's listing and the
# files written (and the editor's picture when the snapshot tool was built).
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build=$1
out=$2
render="$build/bin/undulo-render"
host="$build/bin/undulo-host"
plugin="$build/lib/Undulo.so"
snapshot="$build/bin/undulo-editor-snapshot"

for needed in "$render" "$host" "$plugin"; do
    if [ ! -e "$needed" ]; then
        echo "demo: $needed is missing (build first)" >&2
        exit 1
    fi
done

mkdir -p "$out"
written=()

"$render" --signal "$out/signal.wav"
written+=("$out/signal.wav")

for program in "basic" "sea sick" "goblin voice" "circular"; do
    target="$out/$program.wav"
    "$host" process "$plugin" "$out/signal.wav" "$target" --program "$program"
    written+=("$target")
done

echo
"$host" info "$plugin"

if [ -x "$snapshot" ]; then
    "$snapshot" "$out/editor.png"
    written+=("$out/editor.png")
fi

echo
echo "files written:"
for file in "${written[@]}"; do
    printf '  %s (%s bytes)\n' "$file" "$(stat -c %s "$file")"
done
