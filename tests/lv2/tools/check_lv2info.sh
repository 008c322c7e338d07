#!/usr/bin/env bash
# Checks what lv2info lists for the bundle found in LV2_PATH_DIR: check_lv2info.sh LV2_PATH_DIR
set -euo pipefail
info=$(LV2_PATH="$1" lv2info urn:velmora:undulo)
missing=0
expect() {
    if ! grep -qE -- "$1" <<<"$info"; then
        echo "lv2info does not list: $1" >&2
        missing=1
    fi
}
expect '^[[:space:]]*Name:[[:space:]]+Undulo$'
expect 'Has latency:[[:space:]]+yes, reported by port 8'
expect 'urn:velmora:undulo#ui'
expect 'Class:[[:space:]]+http://lv2plug.in/ns/extensions/ui#X11UI'
expect 'hardRTCapable'
expect 'state#interface'
for preset in basic wide revolve 'sea sick' warm 'out of space' swirl negative 'goblin voice' circular; do
    expect "^[[:space:]]+$preset\$"
done
expect '0 = "Sine"'
expect '1 = "Square"'
expect '2 = "Triangle"'
expect 'lv2core#enumeration'
port=0
for symbol in in out lfoShape lfoRate lfoDepth wet blend delay latency; do
    # Each port under its own number, in order.
    if ! awk -v p="Port $port:" -v s="$symbol" '$0 ~ p { found = 1 } found && $1 == "Symbol:" { exit($2 == s ? 0 : 1) }' <<<"$info"; then
        echo "lv2info does not list port $port as $symbol" >&2
        missing=1
    fi
    port=$((port + 1))
done
expect 'Maximum:[[:space:]]+24\.900000'
expect 'Default:[[:space:]]+11\.900001'
[ "$missing" -eq 0 ] && echo "lv2info lists everything"
exit "$missing"
