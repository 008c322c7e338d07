#!/usr/bin/env bash
# Installs a built tree for one user or for the system, and removes exactly what it installed.
#   packaging/install.sh install BUILD_DIR [--system]
#   packaging/install.sh uninstall [--system]
# For one user: the plug-in into ~/.vst, the LV2 bundle into ~/.lv2, undulo-host into
# ~/.local/bin, its manual and the README under ~/.local/share. With --system: the same layout as
# `cmake --install` under /usr/local. Every file installed, and every folder made for it, is
# listed in a manifest beside the README; uninstall removes those files, then those folders when
# they are empty.
set -euo pipefail

usage() {
    echo "usage: install.sh install BUILD_DIR [--system] | install.sh uninstall [--system]" >&2
    exit 2
}

action=${1:-}
shift || true
build=
if [ "$action" = install ]; then
    build=${1:-}
    [ -n "$build" ] || usage
    shift
fi
system=false
case "${1:-}" in
    --system) system=true ;;
    "") ;;
    *) usage ;;
esac

if $system; then
    prefix=/usr/local
    vst_dir=$prefix/lib/vst lv2_dir=$prefix/lib/lv2 bin_dir=$prefix/bin share_dir=$prefix/share
else
    prefix=$HOME/.local
    vst_dir=$HOME/.vst lv2_dir=$HOME/.lv2 bin_dir=$prefix/bin share_dir=$prefix/share
fi
manifest=$share_dir/doc/undulo/install-manifest.txt

# The manifest's lines: "dir PATH" for each folder this install made (parents first), then
# "file PATH" for each file.
uninstall() {
    if [ ! -f "$manifest" ]; then
        echo "nothing to remove: $manifest does not exist" >&2
        exit 1
    fi
    local lines=() line
    mapfile -t lines <"$manifest"
    rm -f "$manifest"
    for line in "${lines[@]}"; do
        if [ "${line%% *}" = file ]; then
            rm -f "${line#file }"
            echo "removed ${line#file }"
        fi
    done
    # Folders deepest first, each only when nothing else is left in it.
    for ((i = ${#lines[@]} - 1; i >= 0; --i)); do
        line=${lines[i]}
        if [ "${line%% *}" = dir ] && rmdir "${line#dir }" 2>/dev/null; then
            echo "removed ${line#dir }/"
        fi
    done
}

made_dirs=()
# make_dir DIR: makes DIR and its missing parents, noting each one made.
make_dir() {
    local dir=$1
    [ -d "$dir" ] && return 0
    make_dir "$(dirname "$dir")"
    mkdir "$dir"
    made_dirs+=("$dir")
}

install_tree() {
    [ -f "$build/CMakeCache.txt" ] || { echo "install.sh: $build is no build tree" >&2; exit 1; }
    if [ -f "$manifest" ]; then
        echo "Undulo is installed already (see $manifest): uninstall it first" >&2
        exit 1
    fi
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    cmake --install "$build" --prefix "$stage" --strip >/dev/null
    local files=() source relative target
    while IFS= read -r -d '' source; do
        relative=${source#"$stage"/}
        case "$relative" in
            lib/vst/*) target=$vst_dir/${relative#lib/vst/} ;;
            lib/lv2/*) target=$lv2_dir/${relative#lib/lv2/} ;;
            bin/*) target=$bin_dir/${relative#bin/} ;;
            share/*) target=$share_dir/${relative#share/} ;;
            *) echo "install.sh: no place for $relative" >&2; exit 1 ;;
        esac
        make_dir "$(dirname "$target")"
        install -m "$(stat -c %a "$source")" "$source" "$target"
        files+=("$target")
        echo "installed $target"
    done < <(find "$stage" -type f -print0 | sort -z)
    make_dir "$(dirname "$manifest")"
    {
        [ ${#made_dirs[@]} -eq 0 ] || printf 'dir %s\n' "${made_dirs[@]}"
        printf 'file %s\n' "${files[@]}"
    } >"$manifest"
}

case "$action" in
    install) install_tree ;;
    uninstall) uninstall ;;
    *) usage ;;
esac
