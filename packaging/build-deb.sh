#!/usr/bin/env bash
# Builds the Debian package from a built tree (configured with -DUNDULO_TESTS=OFF).
#   packaging/build-deb.sh BUILD_DIR OUT_DIR
# Writes OUT_DIR/undulo_<version>_amd64.deb and prints its path.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/product.sh"
package_arguments "build-deb.sh BUILD_DIR OUT_DIR" "$@"
changelog_version=$(sed -n '1s/^undulo (\([^)]*\)).*/\1/p' "$here/changelog")
if [ "$changelog_version" != "$version" ]; then
    echo "build-deb: packaging/changelog's first entry is $changelog_version, the project is" \
         "$version: add an entry" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The staged files in debian/undulo, where dpkg-shlibdeps expects the package's binaries.
stage=$work/src/debian/undulo
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >/dev/null

doc=$stage/usr/share/doc/undulo
gzip -9n "$stage/usr/share/man/man1/undulo-host.1"
gzip -9n <"$here/changelog" >"$doc/changelog.gz"
sed -e "s/@VENDOR@/$vendor/g" -e "s/@YEAR@/$year/g" "$here/copyright.in" >"$doc/copyright"

# Plain files are 0644 (the plug-in too: it is loaded, never run), programs 0755.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/"*

# Depends: what the binaries link, found by dpkg-shlibdeps (it wants a debian/control beside and
# finds the package's root by its DEBIAN folder), and the libraries opened only for the editor,
# which it cannot see.
mkdir -p "$stage/DEBIAN"
printf 'Source: undulo\n\nPackage: undulo\nArchitecture: amd64\n' >"$work/src/debian/control"
elves=()
while IFS= read -r -d '' file; do
    cmp -s -n 4 <(printf '\177ELF') "$file" && elves+=("${file#"$work/src/"}")
done < <(find "$stage/usr" -type f -print0)
# Every binary stripped as Debian strips them (the LV2 bundle is installed as a folder, which
# cmake --install --strip leaves as it is).
(cd "$work/src" && strip --remove-section=.comment --remove-section=.note --strip-unneeded \
    "${elves[@]}")
linked=$(cd "$work/src" && dpkg-shlibdeps -O "${elves[@]}" |
         sed -n 's/^shlibs:Depends=//p')
depends=$linked
for package in $(grep -v '^#' "$here/editor-libraries.txt" | awk 'NF { print $2 }'); do
    grep -qE "(^|, )$package( |,|$)" <<<"$linked" || depends="$depends, $package"
done

(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@VENDOR@/$vendor/g" -e "s/@DEPENDS@/$depends/" \
    -e "s/@INSTALLED_SIZE@/$installed_size/" "$here/control.in" >"$stage/DEBIAN/control"

deb=$out/undulo_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
