# Cross build for 32-bit Windows: the release tarvex.exe. It runs one
# thread, so it takes the MinGW-w64 compilers of the Win32 thread model: the
# posix-thread ones link winpthread in (about 27 KB) for the run time's
# locks alone. GoogleTest needs the posix-thread compilers; the tests are
# built for x86_64 (toolchain-mingw-x86_64.cmake), never with this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
