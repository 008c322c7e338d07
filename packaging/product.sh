# Sourced by the packaging scripts: product_facts BUILD_DIR sets version (the project's, from the
# tree's cache), vendor (the copyright holder, the vendor the plug-in reports) and year;
# package_arguments USAGE BUILD_DIR OUT_DIR also sets build and out (OUT_DIR made), both absolute.
product_facts() {
    local cmake_dir
    cmake_dir=$(dirname "${BASH_SOURCE[0]}")/../cmake
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt")
    vendor=$(sed -n 's/^set(UNDULO_VENDOR "\(.*\)")$/\1/p' "$cmake_dir/Version.cmake")
    year=$(sed -n 's/^set(UNDULO_COPYRIGHT_YEAR \(.*\))$/\1/p' "$cmake_dir/Version.cmake")
    if [ -z "$version" ] || [ -z "$vendor" ] || [ -z "$year" ]; then
        echo "no version in $1/CMakeCache.txt, or no vendor or year in cmake/Version.cmake" >&2
        return 1
    fi
}

package_arguments() {
    local usage=$1
    if [ $# -ne 3 ] || [ ! -d "$2" ]; then
        echo "usage: $usage" >&2
        exit 2
    fi
    build=$(cd "$2" && pwd)
    mkdir -p "$3"
    out=$(cd "$3" && pwd)
    product_facts "$build"
}
