# What both cross builds share, for Debian's mingw-w64 compilers of
# TOOLCHAIN_PREFIX. Each compiler comes in two thread variants: posix, whose
# C++ runtime runs on winpthread, and win32, whose runtime uses the system's
# own calls. The tests take posix (GoogleTest needs std::mutex, which win32
# lacks); the DLL takes win32 (src/CMakeLists.txt builds it apart), since
# winpthread keeps a thread-local slot and handles in the host for every load.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT TUCKRACK_THREAD_MODEL)
  set(TUCKRACK_THREAD_MODEL posix)
endif()
# The checks CMake compiles must use the same variant.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TUCKRACK_THREAD_MODEL)

set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-${TUCKRACK_THREAD_MODEL})
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-${TUCKRACK_THREAD_MODEL})
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_DLLTOOL ${TOOLCHAIN_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${TOOLCHAIN_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
