# Cross-compiling for 32-bit Windows with mingw-w64. The -posix compilers are the ones with
# std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw sysroot and, when MURIVANE_WIN32_DEPS names it, the
# prefix of the cross-built dependencies (scripts/build-win32-deps); programs from the build
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${MURIVANE_WIN32_DEPS})
set(CMAKE_PREFIX_PATH ${MURIVANE_WIN32_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
