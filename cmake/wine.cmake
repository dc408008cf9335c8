# The Windows build's programs run on this machine under wine: tests (ctest and GoogleTest's
# discovery) go through scripts/wine-run with a private 32-bit prefix in the build folder,
# created on first use and reused.
set(MURIVANE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run ${MURIVANE_WINEPREFIX})
