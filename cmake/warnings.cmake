# Warnings for the project's own code only. GCC 12 sees overlapping copies in
# std::string's operator+ at -O3 where there are none (its bug 105329), so
# that one warning is left to later compilers.
add_library(pixora_warnings INTERFACE)
target_compile_options(pixora_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow $<$<BOOL:${PIXORA_WERROR}>:-Werror>
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
