// tinygltf compiled from Debian's header into the program itself, where a
// viewer's machine has no tinygltf library to load: the released program and
// the GLB fuzz target (where coverage and the sanitizers then reach inside
// the loader) take this copy.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
