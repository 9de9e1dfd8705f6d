// The asset generator's models and textures: every GLB file and the two PNG
// textures that the demo reads from its assets folder, built in code from
// primitives and written byte for byte the same on every run. Called from the
// generator's main on its one thread.
#pragma once

#include <filesystem>

// Writes every GLB file of the demo into the folder. Throws std::runtime_error
// with the failing file's name when one cannot be written.
void write_models(const std::filesystem::path& assets_folder);

// Writes default.png and yllatys.png into the folder. Throws std::runtime_error
// with the failing file's name when one cannot be written.
void write_textures(const std::filesystem::path& assets_folder);
