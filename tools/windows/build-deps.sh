#!/usr/bin/env bash
# Cross-builds the Windows dependencies statically from Debian's source packages, then
# configures the Windows tree.
#   tools/windows/build-deps.sh BUILD_DIR [cmake options...]
# Everything lands under BUILD_DIR/deps (sources, objects, the prefix) and is built once: a
# dependency whose stamp exists is not built again. zlib is Debian's libz-mingw-w64-dev, and
# GoogleTest is built by the tree itself from /usr/src/googletest.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: build-deps.sh BUILD_DIR [cmake options...]}
shift
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps
prefix=$deps/prefix
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mkdir -p "$deps/src" "$prefix"
# pkg-config sees the prefix's libraries only, never the build machine's own.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=

say() { printf '== %s\n' "$*" >&2; }

# A private apt set-up: the machine's own sources as deb-src entries, lists and cache in the
# build tree. The machine's apt configuration is left as it is.
apt_dir=$deps/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
             -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=root")

write_source_list() {
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    # One-line lists: every active "deb" line becomes a "deb-src" line.
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/sources.list"
    done
    # deb822 files: each stanza whose types name "deb" is copied with the types "deb-src".
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -f "$sources" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ &&
             !/(^|\n)Enabled:[ \t]*no/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
            "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
    done
}

# fetch SOURCE_PACKAGE: unpacks the archive's current version under deps/src/SOURCE_PACKAGE.
fetch() {
    local package=$1 dest=$deps/src/$1
    [ -f "$dest.fetched" ] && return 0
    if [ ! -f "$apt_dir/updated" ]; then
        write_source_list
        say "reading the source package lists"
        apt-get "${apt_options[@]}" -qq update
        touch "$apt_dir/updated"
    fi
    say "fetching the source package $package"
    # The newest version first; an archive may list a version it no longer (or not yet) serves.
    local version
    for version in $(apt-cache "${apt_options[@]}" showsrc "$package" |
                     sed -n 's/^Version: //p' | sort -r -V -u); do
        rm -rf "$dest" && mkdir -p "$dest"
        if (cd "$dest" && apt-get "${apt_options[@]}" -qq source "$package=$version") \
            >"$deps/fetch-$package.log" 2>&1; then
            touch "$dest.fetched"
            return 0
        fi
        # A mirror may lack an upstream signature (.asc) that the .dsc lists while serving the
        # archives themselves, which apt has checked against the signed index: they are
        # unpacked without it.
        if grep -q '\.asc.*404' "$deps/fetch-$package.log" &&
            (cd "$dest" && sed -i '/\.asc$/d' ./*.dsc && dpkg-source --no-check -x ./*.dsc) \
            >>"$deps/fetch-$package.log" 2>&1; then
            touch "$dest.fetched"
            return 0
        fi
    done
    cat "$deps/fetch-$package.log" >&2
    echo "no version of the source package $package could be fetched" >&2
    exit 1
}

# The unpacked source folder of a package (the one directory dpkg-source made).
source_dir() { find "$deps/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

# cmake_dependency NAME SOURCE_DIR [cmake options...]: configure, build, install into the prefix.
cmake_dependency() {
    local name=$1 source=$2
    shift 2
    local work=$deps/work/$name
    say "building $name"
    rm -rf "$work"
    if ! { cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
               -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DUNDULO_WINDOWS_DEPS="$prefix" \
               -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
               -DBUILD_SHARED_LIBS=OFF "$@" &&
           ninja -C "$work" -j "$jobs" install; } >"$deps/$name.log" 2>&1; then
        tail -n 40 "$deps/$name.log" >&2
        echo "building $name failed (whole log: $deps/$name.log)" >&2
        exit 1
    fi
    touch "$deps/$name.done"
}

zlib=/usr/x86_64-w64-mingw32/lib/libz.a
zlib_include=/usr/x86_64-w64-mingw32/include
if [ ! -f "$zlib" ]; then
    echo "missing $zlib (package libz-mingw-w64-dev)" >&2
    exit 1
fi

if [ ! -f "$deps/expat.done" ]; then
    fetch expat
    src=$(source_dir expat)
    # Debian's security patches test XML_DTD with #if: the template must give it a value.
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat/expat_config.h.cmake"
    cmake_dependency expat "$src/expat" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
        -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF \
        -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_MSVC_STATIC_CRT=OFF
fi

if [ ! -f "$deps/libpng.done" ]; then
    fetch libpng1.6
    cmake_dependency libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
        -DZLIB_LIBRARY="$zlib" -DZLIB_INCLUDE_DIR="$zlib_include"
fi

if [ ! -f "$deps/freetype.done" ]; then
    fetch freetype
    # With the system zlib: FreeType's bundled copy would define zlib's symbols a second time.
    cmake_dependency freetype "$(source_dir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DZLIB_LIBRARY="$zlib" -DZLIB_INCLUDE_DIR="$zlib_include"
fi

# libsndfile's codecs: the libraries alone (no programs, tests or documents).
if [ ! -f "$deps/libogg.done" ]; then
    fetch libogg
    cmake_dependency libogg "$(source_dir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
fi

if [ ! -f "$deps/libvorbis.done" ]; then
    fetch libvorbis
    cmake_dependency libvorbis "$(source_dir libvorbis)" -DBUILD_TESTING=OFF
fi

if [ ! -f "$deps/flac.done" ]; then
    fetch flac
    # Without the stack protector, which would need libssp at the link.
    cmake_dependency flac "$(source_dir flac)" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
        -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF -DWITH_OGG=ON
fi

if [ ! -f "$deps/opus.done" ]; then
    fetch opus
    src=$(source_dir opus)
    # The release archive lacks a file that its CMakeLists.txt includes (it picks a default
    # build type; ours is given).
    [ -f "$src/opus_buildtype.cmake" ] || : >"$src/opus_buildtype.cmake"
    cmake_dependency opus "$src" -DOPUS_BUILD_PROGRAMS=OFF -DOPUS_BUILD_TESTING=OFF \
        -DOPUS_STACK_PROTECTOR=OFF -DBUILD_TESTING=OFF
fi

if [ ! -f "$deps/mpg123.done" ]; then
    fetch mpg123
    cmake_dependency mpg123 "$(source_dir mpg123)/ports/cmake" -DBUILD_PROGRAMS=OFF \
        -DBUILD_LIBOUT123=OFF -DNETWORK=OFF -DBUILD_TESTING=OFF
fi

if [ ! -f "$deps/lame.done" ]; then
    fetch lame
    # Autotools only, with the toolchain file's compiler: the encoder library and its header.
    say "building lame"
    src=$(source_dir lame)
    work=$deps/work/lame
    rm -rf "$work" && mkdir -p "$work"
    if ! (cd "$work" &&
          "$src/configure" --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
              --prefix="$prefix" --disable-shared \
              --enable-static --disable-frontend --disable-decoder --disable-gtktest \
              --disable-analyzer-hooks &&
          make -j "$jobs" -C libmp3lame install &&
          make -C include install) >"$deps/lame.log" 2>&1; then
        tail -n 40 "$deps/lame.log" >&2
        echo "building lame failed (whole log: $deps/lame.log)" >&2
        exit 1
    fi
    touch "$deps/lame.done"
fi

# Its own stamp: a prefix whose libsndfile was built without the codecs builds it again.
if [ ! -f "$deps/libsndfile-codecs.done" ]; then
    fetch libsndfile
    # FLAC's headers declare its functions as DLL imports unless told that it is linked in.
    cmake_dependency libsndfile "$(source_dir libsndfile)" -DCMAKE_C_FLAGS=-DFLAC__NO_DLL \
        -DBUILD_PROGRAMS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON \
        -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=OFF
    for codec in Ogg Vorbis FLAC Opus mp3lame Mpg123; do
        grep -q "Found $codec" "$deps/libsndfile.log" ||
            { echo "libsndfile did not find $codec (log: $deps/libsndfile.log)" >&2; exit 1; }
    done
    mv "$deps/libsndfile.done" "$deps/libsndfile-codecs.done"
fi

# Google Benchmark, for the benchmarks that run under Wine (Debian ships only its Linux build).
if [ ! -f "$deps/benchmark.done" ]; then
    fetch benchmark
    # Debian's package reads no version from git: the one its project() names is taken.
    cmake_dependency benchmark "$(source_dir benchmark)" -DGIT_VERSION=0.0.0 \
        -DBENCHMARK_ENABLE_TESTING=OFF \
        -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
        -DBENCHMARK_ENABLE_LTO=OFF -DBENCHMARK_INSTALL_DOCS=OFF
fi

say "configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DUNDULO_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" \
    >"$deps/configure.log" 2>&1 || { tail -n 40 "$deps/configure.log" >&2; exit 1; }
