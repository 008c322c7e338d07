#!/usr/bin/env bash
# Renders the dry test signal through the built plug-in with several factory programs.
#   tools/demo.sh BUILD_DIR OUT_DIR
# Writes OUT_DIR/signal.wav and OUT_DIR/<program>.wav, prints the plug-in's listing and the
# files written (and the editor's picture when the snapshot tool was built). Where lv2apply is
# installed, one program also goes through the LV2 bundle and is compared with the VST render.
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

# The LV2 edition: the preset of the same program through lv2apply, which keeps the latency at
# the start; after it, the samples must be the VST render's.
bundle="$build/lib/Undulo.lv2"
lv2_program="sea sick"
if [ -d "$bundle" ] && command -v lv2apply >/dev/null; then
    controls=()
    while read -r symbol value; do
        controls+=(-c "$symbol" "$value")
    done < <(awk -v name="\"$lv2_program\"" '
        $1 == "rdfs:label" && $2 " " $3 " " $4 ~ name { found = 1 }
        found && /pset:value/ { gsub(/[";\]]/, ""); print $3, $5 }
        found && /\.$/ { exit }' "$bundle/presets.ttl")
    lv2_path=$(mktemp -d)
    ln -s "$(cd "$bundle" && pwd)" "$lv2_path/Undulo.lv2"
    target="$out/$lv2_program (LV2).wav"
    LV2_PATH="$lv2_path" lv2apply -i "$out/signal.wav" -o "$target" "${controls[@]}" \
        urn:velmora:undulo
    rm -r "$lv2_path"
    written+=("$target")
    latency=$("$host" info "$plugin" | awk '/^Latency:/ { print $2 }')
    echo
    python3 - "$out/$lv2_program.wav" "$target" "$latency" <<'COMPARE'
import struct, sys

def frames(path):
    data = open(path, "rb").read()
    position, align, samples = 12, 0, b""
    while position + 8 <= len(data):
        kind, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        if kind == b"fmt ":
            align = struct.unpack("<H", data[position + 20:position + 22])[0]
        elif kind == b"data":
            samples = data[position + 8:position + 8 + size]
        position += 8 + size + (size & 1)
    return samples, align

vst, align = frames(sys.argv[1])
lv2, _ = frames(sys.argv[2])
skip = int(sys.argv[3]) * align
same = len(lv2) == len(vst) and lv2[skip:] == vst[:len(vst) - skip]
print("LV2 render of '%s' after its %s frames of latency: %s the VST render"
      % (sys.argv[2].rsplit("/", 1)[-1], sys.argv[3], "matches" if same else "DIFFERS FROM"))
sys.exit(0 if same else 1)
COMPARE
fi

if [ -x "$snapshot" ]; then
    "$snapshot" "$out/editor.png"
    written+=("$out/editor.png")
fi

echo
echo "files written:"
for file in "${written[@]}"; do
    printf '  %s (%s bytes)\n' "$file" "$(stat -c %s "$file")"
done
