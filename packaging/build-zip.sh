#!/usr/bin/env bash
# Builds the Windows zip from a built Windows tree.
#   packaging/build-zip.sh WINDOWS_BUILD_DIR OUT_DIR
# Writes OUT_DIR/Undulo-<version>-win64.zip (one folder of that name inside) and prints its path.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/product.sh"
package_arguments "build-zip.sh WINDOWS_BUILD_DIR OUT_DIR" "$@"
name=Undulo-$version-win64

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/$name
mkdir -p "$folder"
cp "$build/lib/Undulo.dll" "$build/bin/undulo-host.exe" "$folder/"
# Text with CRLF line ends, as Windows editors expect.
crlf() { sed -e 's/\r$//' -e 's/$/\r/'; }
sed "s/@VERSION@/$version/" "$here/README-windows.txt" | crlf >"$folder/README.txt"
printf 'Undulo %s\n\nCopyright (C) %s %s.\nAll rights reserved.\n' "$version" "$year" "$vendor" |
    crlf >"$folder/COPYRIGHT.txt"

zip=$out/$name.zip
rm -f "$zip"
(cd "$work" && zip -qrX "$zip" "$name")
echo "$zip"
