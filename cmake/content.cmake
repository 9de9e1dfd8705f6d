# Reads the content list (src/content.cmake) and writes it as the headers the
# code reads, into the build's generated/ folder: pixora_shader_programs gives
# the engine its shader_programs.h, pixora_content the demo its demo_content.h
# and demo_tracks.h (the track list alone, so that a new track leaves the
# asset generator and the assets as they are). Sets, for the rest of the build,
# PIXORA_SHADER_SOURCES (the GLSL files), PIXORA_SURFACE_KIND_DEFINES (the
# surface kinds, the occlusion code, the light and the back wall's shadow for
# the shader compiler), PIXORA_ASSET_FILES (every file the
# asset generator writes) and PIXORA_TRACK_FILES (every track file).
include("${PROJECT_SOURCE_DIR}/src/content.cmake")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/content.cmake")

set(PIXORA_SHADER_SOURCES "${PIXORA_SHADER_PROGRAMS}")
list(TRANSFORM PIXORA_SHADER_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/${PIXORA_SHADER_FOLDER}/")
set(PIXORA_TRACK_FILES "${PIXORA_TRACKS}")
list(TRANSFORM PIXORA_TRACK_FILES PREPEND "${PROJECT_SOURCE_DIR}/${PIXORA_TRACK_BASE}_")
list(TRANSFORM PIXORA_TRACK_FILES APPEND ".track")

# C++ text for the headers.
set(shader_lines "")
foreach(program IN LISTS PIXORA_SHADER_PROGRAMS)
  string(MAKE_C_IDENTIFIER "${program}" identifier)
  string(TOUPPER "${identifier}" identifier)
  string(APPEND shader_lines "inline constexpr const char* ${identifier} = \"${PIXORA_SHADER_FOLDER}/${program}.spv\";\n")
endforeach()

# The surface kinds, for the C++ that writes them and, as -D definitions, for the shaders that read them.
set(surface_kind_names "")
set(PIXORA_SURFACE_KIND_DEFINES "-DSURFACE_KIND_STEP=${PIXORA_SURFACE_KIND_STEP}.0")
set(kind 0)
foreach(name IN LISTS PIXORA_SURFACE_KINDS)
  string(APPEND surface_kind_names "${name} = ${kind}, ")
  list(APPEND PIXORA_SURFACE_KIND_DEFINES "-DSURFACE_${name}=${kind}")
  math(EXPR kind "${kind} + 1")
endforeach()
list(GET PIXORA_FACING_TAKEN_IN 0 PIXORA_FACING_GONE)
list(GET PIXORA_FACING_TAKEN_IN 1 PIXORA_FACING_WHOLE)
list(APPEND PIXORA_SURFACE_KIND_DEFINES "-DFACING_GONE=${PIXORA_FACING_GONE}" "-DFACING_WHOLE=${PIXORA_FACING_WHOLE}")
list(APPEND PIXORA_SURFACE_KIND_DEFINES "-DOCCLUSION_STEP=${PIXORA_OCCLUSION_STEP}.0"
  "-DOCCLUSION_LEVELS=${PIXORA_OCCLUSION_LEVELS}.0" "-DTONE_SHOULDER=${PIXORA_TONE_SHOULDER}")
list(APPEND PIXORA_SURFACE_KIND_DEFINES "-DBACK_WALL_Y=${PIXORA_BACK_WALL_Y}" "-DWALL_THICKNESS=${PIXORA_WALL_THICKNESS}"
  "-DWALL_TOP=${PIXORA_WALL_TOP}")
# The light's vectors as "x,y,z" for the shaders (no spaces or brackets: the
# author's build hands these flags to the compiler through a shell) and as
# "x, y, z" for the header.
foreach(light SUN_DIRECTION SUN_LIGHT SKY_LIGHT GROUND_LIGHT)
  list(JOIN PIXORA_${light} "," shader_vector)
  list(APPEND PIXORA_SURFACE_KIND_DEFINES "-D${light}=${shader_vector}")
  list(JOIN PIXORA_${light} "f, " header_vector)
  set(${light}_VECTOR "${header_vector}f")
endforeach()

set(track_enum "")
set(track_names "")
foreach(track IN LISTS PIXORA_TRACKS)
  string(MAKE_C_IDENTIFIER "${track}" identifier)
  string(TOUPPER "${identifier}" identifier)
  string(APPEND track_enum "${identifier}, ")
  string(APPEND track_names "\"${track}\", ")
endforeach()

set(mesh_lines "")
set(mesh_names "")
set(model_files "")
list(LENGTH PIXORA_MESHES mesh_words)
math(EXPR last "${mesh_words} - 1")
foreach(i RANGE 0 ${last} 5)
  math(EXPR f "${i} + 1")
  math(EXPR m "${i} + 2")
  math(EXPR b "${i} + 3")
  math(EXPR l "${i} + 4")
  list(GET PIXORA_MESHES ${i} name)
  list(GET PIXORA_MESHES ${f} file)
  list(GET PIXORA_MESHES ${m} mesh)
  list(GET PIXORA_MESHES ${b} faces)
  list(GET PIXORA_MESHES ${l} largest)
  string(APPEND mesh_lines
    "inline constexpr MeshSource ${name}{\"${PIXORA_ASSETS_FOLDER}/${file}\", \"${mesh}\", ${faces}, ${largest}f};\n")
  string(APPEND mesh_names "${name}, ")
  list(APPEND model_files "${file}")
endforeach()
list(APPEND model_files "${PIXORA_GREETS_FILE}")
list(REMOVE_DUPLICATES model_files)
set(model_list "")
foreach(file IN LISTS model_files)
  string(APPEND model_list "\"${PIXORA_ASSETS_FOLDER}/${file}\", ")
endforeach()
list(JOIN PIXORA_DOOR_HINGE "f, " door_hinge)

set(PIXORA_ASSET_FILES ${model_files} ${PIXORA_DEFAULT_TEXTURE} ${PIXORA_TEXTURE_FILE} ${PIXORA_MUSIC_FILE})
list(TRANSFORM PIXORA_ASSET_FILES PREPEND "${PROJECT_SOURCE_DIR}/${PIXORA_ASSETS_FOLDER}/")

# Each header in a folder of its own, so the engine, which takes only the
# shader programs, cannot reach the demo's content by mistake.
set(generated "${PROJECT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/cmake/shader_programs.h.in" "${generated}/engine/shader_programs.h" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/cmake/demo_content.h.in" "${generated}/demo/demo_content.h" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/cmake/demo_tracks.h.in" "${generated}/demo/demo_tracks.h" @ONLY)
add_library(pixora_shader_programs INTERFACE)
target_include_directories(pixora_shader_programs INTERFACE "${generated}/engine")
target_link_libraries(pixora_shader_programs INTERFACE glm::glm)
add_library(pixora_content INTERFACE)
target_include_directories(pixora_content INTERFACE "${generated}/demo")
target_link_libraries(pixora_content INTERFACE glm::glm)
