# Every dependency comes from a Debian package (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(OpenGL REQUIRED)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2_MIXER REQUIRED SDL2_mixer)
# SDL_mixer's package also asks for glibc feature macros that g++ sets anyway (_GNU_SOURCE);
# taking only its paths and libraries lets audio share the libraries' precompiled header.
add_library(sdl2_mixer INTERFACE)
target_include_directories(sdl2_mixer INTERFACE ${SDL2_MIXER_INCLUDE_DIRS})
target_link_libraries(sdl2_mixer INTERFACE ${SDL2_MIXER_LINK_LIBRARIES})
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(TINYGLTF REQUIRED IMPORTED_TARGET tinygltf)

# Recast/Detour ship no pkg-config or CMake file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
    find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast INTERFACE)
target_include_directories(recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast INTERFACE ${RECAST_DetourCrowd_LIBRARY} ${RECAST_DetourTileCache_LIBRARY}
    ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})

find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(tweeny INTERFACE)
target_include_directories(tweeny INTERFACE ${TWEENY_INCLUDE_DIR})

if(SUPERHERO_TESTS)
    find_package(GTest REQUIRED)
endif()
if(SUPERHERO_BENCH)
    find_package(benchmark REQUIRED)
endif()
