/* stb_image and stb_image_write compiled from Debian's headers into the
   program itself, where a viewer's machine has no stb library to load: the
   released program (tinygltf reaches the writer) and the PNG fuzz target
   (where coverage and the sanitizers then reach inside the decoder) take
   this copy. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
