# The libraries of the Windows build: static archives cross-built by tools/windows/build-deps.sh
# into UNDULO_WINDOWS_DEPS, zlib from the mingw-w64 sysroot (its static libz.a: the import
# library would make the DLL need zlib1.dll) and, for the tests, GoogleTest from its Debian sources.
# The targets carry the names that pkg-config gives them on Linux, so that the layers link the
# same names on both systems.
enable_language(RC)
if(NOT UNDULO_WINDOWS_DEPS)
    message(FATAL_ERROR "UNDULO_WINDOWS_DEPS must name the prefix that build-deps.sh filled")
endif()

# undulo_static_dependency(<name> <archive> [DEFINES <definition>...] [LINKS <target>...])
function(undulo_static_dependency name archive)
    cmake_parse_arguments(A "" "" "DEFINES;LINKS" ${ARGN})
    if(NOT EXISTS ${archive})
        message(FATAL_ERROR "${archive} is missing: run tools/windows/build-deps.sh")
    endif()
    add_library(PkgConfig::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(PkgConfig::${name} PROPERTIES IMPORTED_LOCATION ${archive})
    target_include_directories(PkgConfig::${name} INTERFACE 
                               ${UNDULO_WINDOWS_DEPS}/include)
    target_compile_definitions(PkgConfig::${name} INTERFACE ${A_DEFINES})
    target_link_libraries(PkgConfig::${name} INTERFACE ${A_LINKS})
endfunction()

# GCC for 64-bit Windows cannot realign the stack beyond 16 bytes, yet may keep 32- and 64-byte
# vectors of the AVX2 and AVX-512 kernels there with aligned moves: the assembler makes every
# vector move an unaligned one (the same speed on aligned data, no fault on the rest).
target_compile_options(undulo_options INTERFACE -Wa,-muse-unaligned-vector-move)

set(deps_lib ${UNDULO_WINDOWS_DEPS}/lib)
undulo_static_dependency(ZLIB /usr/x86_64-w64-mingw32/lib/libz.a)
undulo_static_dependency(EXPAT ${deps_lib}/libexpat.a DEFINES XML_STATIC)
undulo_static_dependency(PNG ${deps_lib}/libpng16.a LINKS PkgConfig::ZLIB)
# libsndfile's codecs, each after the libraries that use it.
undulo_static_dependency(OGG ${deps_lib}/libogg.a)
undulo_static_dependency(VORBIS ${deps_lib}/libvorbis.a LINKS PkgConfig::OGG)
undulo_static_dependency(VORBISENC ${deps_lib}/libvorbisenc.a LINKS PkgConfig::VORBIS)
undulo_static_dependency(FLAC ${deps_lib}/libFLAC.a DEFINES FLAC__NO_DLL LINKS PkgConfig::OGG)
undulo_static_dependency(OPUS ${deps_lib}/libopus.a)
undulo_static_dependency(MP3LAME ${deps_lib}/libmp3lame.a)
undulo_static_dependency(MPG123 ${deps_lib}/libmpg123.a LINKS shlwapi)
undulo_static_dependency(SNDFILE ${deps_lib}/libsndfile.a
                         LINKS PkgConfig::FLAC PkgConfig::VORBISENC PkgConfig::OPUS
                               PkgConfig::MP3LAME PkgConfig::MPG123)
undulo_static_dependency(FREETYPE ${deps_lib}/libfreetype.a LINKS PkgConfig::ZLIB)
target_include_directories(PkgConfig::FREETYPE INTERFACE ${UNDULO_WINDOWS_DEPS}/include/freetype2)

if(UNDULO_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    foreach(target gtest gtest_main gmock gmock_main)
        if(NOT TARGET GTest::${target})
            add_library(GTest::${target} ALIAS ${target})
        endif()
    endforeach()
endif()

# Programs of this tree (the build's own tool and the tests) run under Wine, in a Wine prefix
# of the tree's own, quietly.
find_program(UNDULO_WINE NAMES wine64 wine REQUIRED)
find_program(UNDULO_ENV NAMES env REQUIRED)
set(UNDULO_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${UNDULO_ENV} WINEPREFIX=${UNDULO_WINEPREFIX} WINEDEBUG=-all
                                  ${UNDULO_WINE})
