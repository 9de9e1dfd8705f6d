# Finds what tools/setup.sh installs. A clone where the script has not run
# (or has run for less than this build needs) ends configuration with one
# line that names the missing package and the script (its "test" purpose:
# what the default build, tests included, needs), not CMake's search report.
set(PIXORA_SETUP_ADVICE "run tools/setup.sh test")

macro(pixora_find_package name)
  find_package(${name} QUIET ${ARGN})
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} is missing: ${PIXORA_SETUP_ADVICE}")
  endif()
endmacro()

# find_program or find_library or find_path, by `kind`, into the cache variable `var`.
function(pixora_find kind var)
  cmake_language(CALL find_${kind} ${var} ${ARGN})
  if(NOT ${var})
    message(FATAL_ERROR "${ARGV2} is missing: ${PIXORA_SETUP_ADVICE}")
  endif()
endfunction()

# pkg-config's module, as PkgConfig::<prefix> and the <prefix>_* variables.
macro(pixora_find_pkg_config prefix module)
  pixora_find_package(PkgConfig)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "${module} is missing: ${PIXORA_SETUP_ADVICE}")
  endif()
endmacro()
