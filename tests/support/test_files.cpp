/*
 * Reads files whole and builds run directories from the source tree. Shader binaries are copied
 * while assets are only linked, so a write through assets reaches the source tree.
 */
#include "support/test_files.h"

#include <fstream>
#include <iterator>

namespace testsupport {

std::vector<uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path make_run_dir(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path source = PIXORA_SOURCE_DIR;
    const fs::path root = fs::temp_directory_path() / name;
    // Clears what an earlier run left under this name; two runs using one name at the same time
    // would delete each other's files.
    fs::remove_all(root);
    fs::create_directories(root / "src/shader");
    for (const auto& entry : fs::directory_iterator(source / "src/shader")) {
        if (entry.path().extension() == ".spv") {
            fs::copy_file(entry.path(), root / "src/shader" / entry.path().filename());
        }
    }
    fs::create_directory_symlink(source / "assets", root / "assets");
    return root;
}

} // namespace testsupport
