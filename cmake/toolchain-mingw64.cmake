# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX threads model):
#   cmake -S . -B build-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DKVA_QT=OFF
# The programs are linked statically (C++ runtime and threads included), so
# each .exe runs on its own under Windows or Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KVA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KVA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KVA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KVA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KVA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run through Wine.
find_program(KVA_WINE64 NAMES wine64 wine HINTS /usr/lib/wine)
if(KVA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KVA_WINE64})
endif()

# The header-only libraries kvatool uses are the build machine's own packages,
# found through small package files that put only their headers in view.
set(CLI11_DIR "${CMAKE_CURRENT_LIST_DIR}/cross" CACHE PATH "")
set(nlohmann_json_DIR "${CMAKE_CURRENT_LIST_DIR}/cross" CACHE PATH "")
