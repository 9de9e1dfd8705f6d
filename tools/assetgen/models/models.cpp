#include "models/models.h"

#include "demo_content.h"
#include "models/catalogue.h"
#include "models/glb_writer.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using demo_content::MeshSource;

// The file's name in the assets folder, from the content list's path.
std::string file_name(const char* path)
{
    return std::filesystem::path(path).filename().string();
}

// A GLB file holding the one mesh, under the file and mesh names the demo loads it by.
GeneratedFile single(const MeshSource& source, Mesh mesh)
{
    std::vector<NamedMesh> meshes;
    meshes.push_back({source.mesh, std::move(mesh)});
    return {file_name(source.file), glb_bytes(meshes)};
}

} // namespace

std::vector<GeneratedFile> model_files()
{
    using namespace demo_content;
    std::vector<GeneratedFile> files;
    files.push_back(single(TERRAIN, catalogue::forest_terrain()));
    files.push_back(single(MUKI, catalogue::coffee_mug()));
    files.push_back(single(AMIGA, catalogue::boing_ball()));
    files.push_back(single(FLOPPY, catalogue::floppy_disk()));
    files.push_back(single(PARTYKOODAUS, catalogue::laptop()));
    files.push_back(single(TUOPPI, catalogue::beer_mug()));
    files.push_back(single(TWISTER, catalogue::twister()));
    files.push_back(single(UFO, catalogue::flying_saucer()));
    Mesh room = catalogue::bathroom();
    room.append(catalogue::surroundings());
    files.push_back(single(KYLP, std::move(room)));
    files.push_back(single(LAUTTA, catalogue::raft()));
    files.push_back(single(ASSEMBLY, catalogue::party_hall()));

    std::vector<NamedMesh> washing_machine;
    washing_machine.push_back({PESUKONE_RUNKO.mesh, catalogue::washing_machine_body()});
    washing_machine.push_back({PESUKONE_LUUKKU.mesh, catalogue::washing_machine_door()});
    files.push_back({file_name(PESUKONE_RUNKO.file), glb_bytes(washing_machine)});

    files.push_back({file_name(GREETS_FILE), glb_bytes(catalogue::greetings())});
    return files;
}
