// tinygltf compiled into the GLB fuzz target itself, with the same settings as
// the shared library, so the sanitizers and libFuzzer's coverage reach inside
// the loader; the executable's copy takes the place of the library's.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
