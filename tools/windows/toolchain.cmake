# Cross build for Windows x86-64 with MinGW-w64 (posix threads, so std::thread and std::mutex
# work), every program linked statically so it imports only Windows system DLLs, and tests run
# under Wine.
#   cmake -S . -B build-windows -G Ninja --toolchain tools/windows/toolchain.cmake
#         -DZIB_WINDOWS_LIBS=<prefix from tools/windows/build-libs.sh>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZIB_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZIB_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZIB_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZIB_MINGW_TRIPLE}-windres)

# The prepared libraries; the test script passes the cache folder build-libs.sh printed.
set(ZIB_WINDOWS_LIBS "$ENV{ZIB_WINDOWS_LIBS}" CACHE PATH "Prefix of the Windows libraries (tools/windows/build-libs.sh)")
if(ZIB_WINDOWS_LIBS STREQUAL "")
  message(FATAL_ERROR "Set ZIB_WINDOWS_LIBS to the prefix that tools/windows/build-libs.sh printed")
endif()
# Try-compile projects see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIB_WINDOWS_LIBS)

# Only the mingw sysroot and our prefix: the build machine's /usr/include holds glibc headers.
set(CMAKE_FIND_ROOT_PATH /usr/${ZIB_MINGW_TRIPLE} ${ZIB_WINDOWS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
  "${ZIB_WINDOWS_LIBS}/lib/pkgconfig:${ZIB_WINDOWS_LIBS}/share/pkgconfig:/usr/${ZIB_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# zlib (beneath libcurl) as its static archive, not the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows programs (tests, build-time converters) run under Wine in a prefix of this build.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
