# Cross-compiles for 32-bit Windows with mingw-w64 (i686, posix threads). The dependencies come
# from the prefix that scripts/build-windows-deps fills; give it as ORVANE_WINDOWS_DEPS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ORVANE_MINGW_TRIPLE i686-w64-mingw32)
# The posix variants: std::thread and std::mutex need the winpthreads model.
set(CMAKE_C_COMPILER ${ORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ORVANE_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORVANE_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Doubles are doubles, as on x86-64: the x87 unit's extended precision would round some results
# otherwise (a fraction times 65535 truncated one below its integer).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Try-compiles and sub-builds see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANE_WINDOWS_DEPS_PREFIX)
if(NOT ORVANE_WINDOWS_DEPS_PREFIX AND DEFINED ENV{ORVANE_WINDOWS_DEPS_PREFIX})
  set(ORVANE_WINDOWS_DEPS_PREFIX "$ENV{ORVANE_WINDOWS_DEPS_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_TRIPLE} ${ORVANE_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything links statically (the C and C++ run-times and winpthreads too), so a program runs
# from any folder with no DLL beside it; pkg-config answers with the static flags for that.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
if(ORVANE_WINDOWS_DEPS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${ORVANE_WINDOWS_DEPS_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(PKG_CONFIG_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/static-pkg-config CACHE FILEPATH "")
