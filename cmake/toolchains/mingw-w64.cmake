# Cross build for Windows with Debian's mingw-w64 (the -posix compilers,
# whose std::thread GoogleTest needs). Included by the per-architecture
# toolchain files, which set KORIMBO_MINGW_ARCH first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KORIMBO_MINGW_ARCH})
set(CMAKE_C_COMPILER ${KORIMBO_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORIMBO_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${KORIMBO_MINGW_ARCH}-w64-mingw32-windres)
# Beside the compilers' own root, the folders of what is cross-built here for
# Windows (scripts/build-qt-windows: libqrencode), given as a list.
set(CMAKE_FIND_ROOT_PATH /usr/${KORIMBO_MINGW_ARCH}-w64-mingw32 ${KORIMBO_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# One self-contained .exe: no MinGW runtime DLLs to find at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
