#!/usr/bin/env bash
# Checks ./run install and ./run uninstall for one user, in a scratch home: the files land in
# ~/.vst, ~/.lv2 and ~/.local, the installed host loads the installed plug-in, a second install
# is refused, and uninstall leaves the home as it was (a folder and a file of the user's own
# in ~/.local/bin stay).
#   tests/packaging/check-install.sh BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: check-install.sh BUILD_DIR}" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.local/bin"
echo mine >"$home/.local/bin/my-tool"
before=$(cd "$home" && find . | sort)

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
installer() { HOME=$home "$root/packaging/install.sh" "$@"; }

installer install "$build" >/dev/null
expected=(.vst/Undulo.so .local/bin/undulo-host .local/share/doc/undulo/README.md
          .local/share/man/man1/undulo-host.1)
[ -d "$build/lib/Undulo.lv2" ] && expected+=(.lv2/Undulo.lv2/manifest.ttl)
for file in "${expected[@]}"; do
    [ -f "$home/$file" ] || fail "$file was not installed"
done
"$home/.local/bin/undulo-host" info "$home/.vst/Undulo.so" | grep -qx 'Effect name: Undulo' ||
    fail "the installed undulo-host does not load the installed plug-in"
installer install "$build" >/dev/null 2>&1 && fail "a second install was not refused"

installer uninstall >/dev/null
after=$(cd "$home" && find . | sort)
if [ "$before" != "$after" ]; then
    fail "uninstall left the home otherwise than it was"
    diff <(echo "$before") <(echo "$after") >&2 || true
fi
installer uninstall >/dev/null 2>&1 && fail "uninstall without an install did not fail"

if [ $failures -ne 0 ]; then
    echo "$failures install checks failed" >&2
    exit 1
fi
echo "install checks passed"
