# Cross build for WebAssembly with Debian's emscripten package, run under
# Node. Every object is compiled for shared memory (-pthread); every program
# gets its threads from a pool of web workers made before main, so starting
# one of the runtime's threads never waits for the page's event loop.
#
# DQ7_WEB_PREFIX (optional): a prefix of libraries built for this target
# (GoogleTest), searched by find_package.
set(DQ7_WEB_THREAD_POOL 12 CACHE STRING "Workers made before main")

# Node runs the programs when CMake or ctest ask them anything. Node 20
# would try to fetch the .wasm file by URL and fail on a file path.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node;--no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(DQ7_WEB_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${DQ7_WEB_PREFIX})
endif()

# Debian's emscripten finds its JavaScript optimiser's parser (acorn) among
# Debian's Node modules, which the link step needs.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# wasm's 128-bit vectors draw the glyph rows (Node 20 and current browsers
# have them).
# try_compile reads this file again: it must see the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DQ7_WEB_SINGLE)
if(DQ7_WEB_SINGLE)
  # The single-thread build: no shared memory, so it runs where a page
  # cannot be cross-origin isolated. main and every program run on the one
  # thread; a wait of the program yields to the event loop through the one
  # Asyncify import, web_single_yield (runtime/platform/web/single_yield.cpp).
  # A test program may wait anywhere under GoogleTest's virtual calls, so
  # Asyncify instruments every function that may reach the import, indirect
  # calls included; the game's page names its own narrower set (CMakeLists.txt).
  set(CMAKE_C_FLAGS_INIT "-msimd128")
  set(CMAKE_CXX_FLAGS_INIT "-msimd128")
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "-sASYNCIFY -sASYNCIFY_IMPORTS=web_single_yield -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 \
-sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=1")
  return()
endif()
set(CMAKE_C_FLAGS_INIT "-pthread -msimd128")
set(CMAKE_CXX_FLAGS_INIT "-pthread -msimd128")
# A test program's main runs on a worker of its own: GoogleTest's main
# blocks while a test's threads run, and their file calls, proxied to
# Node's main thread, would otherwise wait for it for ever; Node's thread
# then only serves file-system calls. The process ends when main returns
# or a thread calls exit. This is the one way the test programs differ
# from the game's page, whose main is the page's own thread and whose pool
# is the game's three threads (CMakeLists.txt; docs/architecture.md, the
# threaded page's workers). Memory grows past its start: the
# unit tests ran out of a fixed 256 MB. Growing memory that threads share
# slows JavaScript's own accesses to it (the linker warns of that); the
# runtime's work is all in wasm, so the warning is switched off.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-pthread -sPTHREAD_POOL_SIZE=${DQ7_WEB_THREAD_POOL} -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1 \
-sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=1 -Wno-pthreads-mem-growth")
