# cmake --install: the programs go to libexec/pixora, the data they read by
# relative path (SPIR-V, assets, track files) to share/pixora, and bin/ gets a
# launcher per program that starts it inside share/pixora (tools/launcher).
include(GNUInstallDirs)

set(PIXORA_DATA_DIR "${CMAKE_INSTALL_DATADIR}/pixora")
set(PIXORA_PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/pixora")

# The programs installed when they are built; a new program is one more name here.
set(PIXORA_INSTALLED_PROGRAMS
  pixora pixora-capture pixora-bench pixora-glbview pixora-trackgen pixora-assetgen pixora-tracker pixora-live)

# An SDL3 that is not Debian's (the one tools/setup.sh builds into its cache):
# the tree takes a copy along, so it keeps working when that goes away.
set(PIXORA_LIBRARY_DIR "${CMAKE_INSTALL_LIBDIR}/pixora")
get_target_property(sdl_library SDL3::SDL3-shared LOCATION)
if(NOT sdl_library MATCHES "^/usr/lib/")
  install(IMPORTED_RUNTIME_ARTIFACTS SDL3::SDL3-shared LIBRARY DESTINATION "${PIXORA_LIBRARY_DIR}")
endif()
file(RELATIVE_PATH sdl_from_programs "/${PIXORA_PROGRAM_DIR}" "/${PIXORA_LIBRARY_DIR}")

file(RELATIVE_PATH data_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${PIXORA_DATA_DIR}")
file(RELATIVE_PATH programs_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${PIXORA_PROGRAM_DIR}")
foreach(program IN LISTS PIXORA_INSTALLED_PROGRAMS)
  if(NOT TARGET ${program})
    continue()
  endif()
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${sdl_from_programs}")
  install(TARGETS ${program} RUNTIME DESTINATION "${PIXORA_PROGRAM_DIR}")
  set(PROGRAM ${program})
  set(DATA_FROM_BIN "${data_from_bin}")
  set(PROGRAM_FROM_BIN "${programs_from_bin}/${program}")
  configure_file("${PROJECT_SOURCE_DIR}/tools/launcher/launcher.sh.in" "${PROJECT_BINARY_DIR}/launchers/${program}"
                 @ONLY)
  install(PROGRAMS "${PROJECT_BINARY_DIR}/launchers/${program}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
endforeach()

# The data, from where the build writes it in the source tree.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/shader/" DESTINATION "${PIXORA_DATA_DIR}/src/shader"
        FILES_MATCHING PATTERN "*.spv")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${PIXORA_DATA_DIR}/assets")
# The track files are named by the tracks, so they are gathered when installing.
install(CODE "
  file(GLOB tracks \"${PROJECT_SOURCE_DIR}/naytos_*.track\")
  file(INSTALL \${tracks} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${PIXORA_DATA_DIR}\")
")
