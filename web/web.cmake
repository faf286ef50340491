# The browser build (configured through emcmake, see `make web`): the same targets the desktop
# build finds on the system, made here from the libraries scripts/web-deps.sh built for
# WebAssembly, and Recast/Detour compiled from where its sources lie.
set(POCKET_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "Libraries built by scripts/web-deps.sh")
set(RECAST_SRC "${CMAKE_SOURCE_DIR}/../shared/vendor/recastnavigation-e75adf8" CACHE PATH
    "Recast/Detour sources, compiled in place")
if(NOT EXISTS "${POCKET_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in ${POCKET_WEB_DEPS}: run scripts/web-deps.sh ${POCKET_WEB_DEPS}")
endif()
if(NOT EXISTS "${RECAST_SRC}/Recast/Source/Recast.cpp")
  message(FATAL_ERROR "no Recast/Detour sources in ${RECAST_SRC}: set RECAST_SRC")
endif()

# The C++ library's coroutines under their standard name; every game error is caught, so
# exceptions are on everywhere.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat ${POCKET_WEB_DEPS}/include)
# Coroutines hand over with tail calls, which every browser with WebGL 2 here has.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
add_compile_definitions(POCKET_GLES)

# Header-only libraries: the machine's own headers, linked into the web include folder.
set(GLM_INCLUDE_DIR ${POCKET_WEB_DEPS}/include CACHE PATH "" FORCE)
add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
# Nothing to link: no threads in this build.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SQLITE3 PROPERTIES INTERFACE_LINK_LIBRARIES ${POCKET_WEB_DEPS}/lib/libsqlite3.a)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${POCKET_WEB_DEPS}/include/bullet
  INTERFACE_LINK_LIBRARIES "${POCKET_WEB_DEPS}/lib/libBulletDynamics.a;${POCKET_WEB_DEPS}/lib/libBulletCollision.a;${POCKET_WEB_DEPS}/lib/libLinearMath.a")

add_library(SDL2::SDL2 INTERFACE IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${POCKET_WEB_DEPS}/include;${POCKET_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES ${POCKET_WEB_DEPS}/lib/libSDL2.a)
# WebGL 2 comes with the link flags of the executable.
add_library(OpenGL::GL INTERFACE IMPORTED)

file(GLOB recast_sources ${RECAST_SRC}/Recast/Source/*.cpp ${RECAST_SRC}/Detour/Source/*.cpp
     ${RECAST_SRC}/DetourCrowd/Source/*.cpp ${RECAST_SRC}/DetourTileCache/Source/*.cpp)
add_library(recastnavigation STATIC ${recast_sources})
target_include_directories(recastnavigation SYSTEM PUBLIC ${RECAST_SRC}/Recast/Include ${RECAST_SRC}/Detour/Include
                           ${RECAST_SRC}/DetourCrowd/Include ${RECAST_SRC}/DetourTileCache/Include)
target_compile_options(recastnavigation PRIVATE -w)
