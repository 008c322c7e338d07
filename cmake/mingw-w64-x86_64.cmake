# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model, msvcrt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(UNDULO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${UNDULO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UNDULO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${UNDULO_MINGW_TRIPLE}-windres)

# Libraries come from the mingw-w64 sysroot and from the dependency prefix (build-deps.sh).
set(CMAKE_FIND_ROOT_PATH /usr/${UNDULO_MINGW_TRIPLE} ${UNDULO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs and the DLL carry their runtime: no libstdc++-6.dll, libgcc or libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES UNDULO_WINDOWS_DEPS)
