# The program as it ships, beside nothing but SDL3: tinygltf and stb_image
# compiled in from Debian's headers, the C++ runtime linked in statically
# (on Windows everything but SDL3.dll), and on Linux libSDL3.so.0 looked for
# beside the program first (RUNPATH $ORIGIN). Beside it the author's tools,
# built the same way: the tracker editor and the author's build. The shader programs, models and
# track files come from an ordinary build. With BUILD_TESTING, the tests of
# the parts with a form per platform too (the sync library, the stop
# signals, the editor's core and console), built with GoogleTest from its
# sources, so they run where the program does (under Wine for Windows).
# tools/release.sh drives it.
pixora_find_package(SDL3 CONFIG COMPONENTS SDL3-shared)
include(cmake/warnings.cmake)

# Header-only dependencies from the build machine, gathered in a folder of
# their own so a cross compiler sees them and none of the machine's C headers.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(header glm nlohmann CLI tiny_gltf.h stb/stb_image.h stb/stb_image_write.h)
  get_filename_component(name "${header}" NAME)
  if(NOT EXISTS "${host_headers}/${name}")
    file(CREATE_LINK "/usr/include/${header}" "${host_headers}/${name}" SYMBOLIC)
  endif()
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${host_headers}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${host_headers}")
add_library(stb_image STATIC src/resman/stb_compiled.c)
target_include_directories(stb_image SYSTEM PUBLIC "${host_headers}")
add_library(pixora_tinygltf STATIC src/gltf/tinygltf_compiled.cpp)
target_include_directories(pixora_tinygltf SYSTEM PUBLIC "${host_headers}")
target_link_libraries(pixora_tinygltf PUBLIC stb_image)

if(WIN32)
  add_link_options(-static)
else()
  add_link_options(-static-libstdc++ -static-libgcc)
  # Only beside the program: the build's own SDL3 is no place a viewer has.
  set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
  set(CMAKE_INSTALL_RPATH "$ORIGIN")
endif()

add_subdirectory(src/gltf)
add_subdirectory(src/resman)
add_subdirectory(src)
target_link_libraries(pixora_engine PUBLIC pixora_glb pixora_png)
add_subdirectory(tools/common)
add_subdirectory(tools/choreography)
add_subdirectory(tools/tracker)
add_subdirectory(tools/live)
if(NOT WIN32)
  foreach(program pixora pixora-tracker pixora-live)
    target_sources(${program} PRIVATE "${PROJECT_SOURCE_DIR}/src/engine/glibc_compat.cpp")
  endforeach()
endif()
if(BUILD_TESTING)
  set(INSTALL_GTEST OFF)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  add_subdirectory(tests/sync)
  add_subdirectory(tests/tracker)
  # The engine's stop signals, whose Windows form holds a console close back;
  # beside the program, where SDL3.dll is.
  add_executable(test_stop_signals tests/foundation/stop_signals_test.cpp
                                   src/engine/stop_signals_${PIXORA_PLATFORM}.cpp)
  target_include_directories(test_stop_signals PRIVATE src)
  target_link_libraries(test_stop_signals PRIVATE SDL3::SDL3 gtest_main pixora_warnings)
  set_target_properties(test_stop_signals PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  add_dependencies(test_stop_signals pixora)
endif()
