# Warnings for the project's own code only.
add_library(pixora_warnings INTERFACE)
target_compile_options(pixora_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow $<$<BOOL:${PIXORA_WERROR}>:-Werror>)
