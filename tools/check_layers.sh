#!/usr/bin/env bash
# Lists the include arrows between the top-level folders and fails when one points up the layer
# table: a folder may include only folders of a lower rank.
#   vst 0 | platform, processing, host 1 | toolkit, algo, description 2 | plugin 3 | editor 4 |
#   module 5 | lv2 6   (tools, tests, bench and fuzz may use everything)
# Run from the repository root: tools/check_layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."
layers="vst platform toolkit processing algo description plugin editor module lv2 host"
# shellcheck disable=SC2086
grep -rEo '^#include "[a-z0-9]+/' $layers |
awk -F: '{ src = $1; sub(/\/.*/, "", src);
           dst = $2; sub(/^#include "/, "", dst); sub(/\/$/, "", dst); if (dst != src) print src " -> " dst }' |
sort -u |
awk 'BEGIN { n = split("vst=0 platform=1 processing=1 host=1 toolkit=2 algo=2 description=2 plugin=3 editor=4 module=5 lv2=6", r, " ");
             for (i = 1; i <= n; ++i) { split(r[i], kv, "="); rank[kv[1]] = kv[2] } }
     { up = !($3 in rank) || rank[$3] >= rank[$1]; print $0 (up ? "   <-- up" : ""); bad += up }
     END { print (bad ? bad " arrow(s) up" : "no arrow up"); exit bad > 0 }'
