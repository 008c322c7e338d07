#!/usr/bin/env bash
# Checks what ./run package wrote: the Debian package's files, control fields and lintian, the
# plug-in of the extracted package loaded by its own undulo-host; the list of libraries opened
# for the editor against the code and the packages that hold them; the Windows zip's listing,
# its text files, version resources and its plug-in loaded by its undulo-host.exe under Wine.
#   tests/packaging/check-packages.sh DIST_DIR BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
dist=${1:?usage: check-packages.sh DIST_DIR BUILD_DIR}
build=${2:?usage: check-packages.sh DIST_DIR BUILD_DIR}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
deb=$dist/undulo_${version}_amd64.deb
zip=$dist/Undulo-$version-win64.zip
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# same WHAT EXPECTED ACTUAL
same() {
    if [ "$2" != "$3" ]; then
        fail "$1"
        diff <(echo "$2") <(echo "$3") >&2 || true
    fi
}
# has WHAT TEXT PATTERN: TEXT has a line matching the extended regular expression PATTERN.
has() { grep -qE -- "$3" <<<"$2" || fail "$1: no line matches '$3'"; }

# The plug-in as undulo-host reports it, on either system.
check_info() {
    local what=$1 info=$2
    has "$what" "$info" '^Effect name: Undulo$'
    has "$what" "$info" '^Vendor: Velmora International$'
    has "$what" "$info" '^Parameters: 6$'
    has "$what" "$info" '^Programs: 10$'
}

echo "-- $deb"
[ -f "$deb" ] || { echo "FAILED: $deb is missing" >&2; exit 1; }
expected_files="./usr/bin/undulo-host
./usr/lib/vst/Undulo.so
./usr/share/doc/undulo/README.md
./usr/share/doc/undulo/changelog.gz
./usr/share/doc/undulo/copyright
./usr/share/man/man1/undulo-host.1.gz"
if [ -d "$build/lib/Undulo.lv2" ]; then
    expected_files+=$'\n'$(cd "$build/lib" && find Undulo.lv2 -type f | sed 's|^|./usr/lib/lv2/|')
fi
same "the package's files" "$(sort <<<"$expected_files")" \
    "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)"

field() { dpkg-deb -f "$deb" "$1"; }
same "Package" undulo "$(field Package)"
same "Version" "$version" "$(field Version)"
same "Architecture" amd64 "$(field Architecture)"
same "Section" sound "$(field Section)"
has "Maintainer" "$(field Maintainer)" '^Velmora International <[^>]+@[^>]+>$'
depends=$(field Depends | tr ',' '\n' | sed -e 's/^ *//' -e 's/ .*//')
# Linked (from dpkg-shlibdeps) and opened for the editor (from the list).
for package in libc6 libstdc++6 libexpat1 libsndfile1 \
    $(grep -v '^#' "$root/packaging/editor-libraries.txt" | awk 'NF { print $2 }'); do
    grep -qxF "$package" <<<"$depends" || fail "Depends has no $package"
done
same "Depends names each package once" "$(sort <<<"$depends")" "$(sort -u <<<"$depends")"

echo "-- lintian"
lintian_rc=0
lintian_output=$(lintian --fail-on error,warning "$deb" 2>&1) || lintian_rc=$?
grep -v 'running with root privileges' <<<"$lintian_output" || true
[ $lintian_rc -eq 0 ] || fail "lintian reports errors or warnings"

echo "-- the editor's libraries"
# Every SONAME that platform/, lv2/ and host/ open by name, and no other, is in the list, and the
# package named beside it holds it.
opened=$(grep -rhoE '"lib[A-Za-z0-9_+-]+\.so\.[0-9]+"' "$root/platform" "$root/lv2" "$root/host" |
         tr -d '"' | sort -u)
listed=$(grep -v '^#' "$root/packaging/editor-libraries.txt" | awk 'NF { print $1 }' | sort)
same "the SONAMEs the code opens and packaging/editor-libraries.txt" "$opened" "$listed"
while read -r soname package; do
    dpkg -L "$package" 2>/dev/null | grep -q "/$soname\$" ||
        fail "$package does not hold $soname"
done < <(grep -v '^#' "$root/packaging/editor-libraries.txt" | awk 'NF')

echo "-- the extracted package"
dpkg-deb -x "$deb" "$scratch/root"
same "undulo-host --version" "undulo-host $version" \
    "$("$scratch/root/usr/bin/undulo-host" --version)"
check_info "undulo-host info on the packaged plug-in" \
    "$("$scratch/root/usr/bin/undulo-host" info "$scratch/root/usr/lib/vst/Undulo.so")"
if [ -d "$scratch/root/usr/lib/lv2/Undulo.lv2" ]; then
    # The packaged (stripped) LV2 library instantiated and run by lilv on a short silence.
    /usr/bin/python3 -c 'import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(bytes(2 * 4410)); w.close()' "$scratch/silence.wav"
    LV2_PATH=$scratch/root/usr/lib/lv2 lv2apply -i "$scratch/silence.wav" -o "$scratch/lv2.wav" \
        urn:velmora:undulo >/dev/null 2>&1 && [ -s "$scratch/lv2.wav" ] ||
        fail "lv2apply does not run the packaged LV2 bundle"
fi

echo "-- $zip"
[ -f "$zip" ] || { echo "FAILED: $zip is missing" >&2; exit 1; }
folder=Undulo-$version-win64
same "the zip's listing" "$(printf '%s\n' "$folder/" "$folder/COPYRIGHT.txt" "$folder/README.txt" \
    "$folder/Undulo.dll" "$folder/undulo-host.exe")" "$(unzip -Z1 "$zip" | sort)"
unzip -q "$zip" -d "$scratch/zip"
for text in README.txt COPYRIGHT.txt; do
    grep -qv $'\r$' "$scratch/zip/$folder/$text" && fail "$text has lines without CRLF"
done
has "README.txt" "$(cat "$scratch/zip/$folder/README.txt")" "^Undulo $version for Windows"
has "COPYRIGHT.txt" "$(cat "$scratch/zip/$folder/COPYRIGHT.txt")" \
    '^Copyright \(C\) [0-9]{4} Velmora International\.'
/usr/bin/python3 "$root/tests/packaging/version_resource.py" "$version" \
    "$scratch/zip/$folder/Undulo.dll" "$scratch/zip/$folder/undulo-host.exe" ||
    fail "the version resources"
winhost() { (cd "$scratch/zip/$folder" && wine ./undulo-host.exe "$@" </dev/null | tr -d '\r'); }
same "undulo-host.exe --version" "undulo-host $version" "$(winhost --version)"
check_info "undulo-host.exe info on the zip's Undulo.dll" "$(winhost info Undulo.dll)"

if [ $failures -ne 0 ]; then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "package checks passed"
