/* stb_image compiled into the PNG fuzz target itself, so the sanitizers and
   libFuzzer's coverage reach inside the decoder; the executable's copy takes
   the place of the shared library's. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
