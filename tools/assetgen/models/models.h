// The asset generator's models and textures: every GLB file and the two PNG
// textures that the demo reads from its assets folder, built in code from
// primitives, byte for byte the same on every run. Called from the
// generator's main on its one thread.
#pragma once

#include "bake/bake_cache.h"
#include "generated_files.h"

#include <vector>

// Every GLB file of the demo, by its name in the assets folder, with its light
// baked (bake/baker.h), or taken from the cache where it was baked from the
// same meshes before. Throws std::runtime_error when a model cannot be encoded.
std::vector<GeneratedFile> model_files(const BakeCache& cache);

// default.png and yllatys.png. Throws std::runtime_error when a picture
// cannot be encoded.
std::vector<GeneratedFile> texture_files();
