# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 toolchain (the
# POSIX threads flavour, whose C++ library has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SCORVANE_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${SCORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SCORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SCORVANE_MINGW_TRIPLET}-windres)

# Libraries and headers for Windows only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SCORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
