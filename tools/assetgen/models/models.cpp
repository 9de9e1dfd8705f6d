#include "models/models.h"

#include "bake/baker.h"
#include "demo_content.h"
#include "models/catalogue.h"
#include "models/glb_writer.h"
#include "models/mesh_tools.h"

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

// The GLB file's bytes, each mesh ordered for drawing.
std::vector<unsigned char> drawn(std::vector<NamedMesh> meshes)
{
    for (NamedMesh& named : meshes) {
        mesh_tools::order_for_drawing(named.mesh);
    }
    return glb_bytes(meshes);
}

// A GLB file holding the one mesh, under the file and mesh names the demo loads it by.
GeneratedFile single(const MeshSource& source, Mesh mesh)
{
    std::vector<NamedMesh> meshes;
    meshes.push_back({source.mesh, std::move(mesh)});
    return {file_name(source.file), drawn(std::move(meshes))};
}

// A model seen from outside, without the faces nobody sees.
Mesh outside(Mesh mesh)
{
    mesh_tools::drop_unseen(mesh);
    return mesh;
}

// A model flying in the stream, its largest side drawn at most `largest` of
// the picture's height: without the faces nobody sees, nor detail finer than
// a pixel at that size.
Mesh streamed(Mesh mesh, float largest)
{
    Mesh lean = outside(std::move(mesh));
    mesh_tools::simplify(lean, 1.0f / (largest * static_cast<float>(demo_content::PICTURE_LINES)));
    return lean;
}

// Faces the bake may add for shadows' edges and corners (bake/refinement.h).
constexpr size_t ROOM_SHADOW_TRIANGLES = 1600;
constexpr size_t MACHINE_SHADOW_TRIANGLES = 150;

// What moves is lit live, each mesh with its own occlusion, which is all its bake is.
constexpr const char* OCCLUSION = "occlusion";
void bake_each(std::vector<Mesh>& meshes)
{
    for (Mesh& mesh : meshes) {
        bake_occlusion(mesh);
    }
}

} // namespace

std::vector<GeneratedFile> model_files(const BakeCache& cache)
{
    using namespace demo_content;
    const auto occluded = [&](const MeshSource& source, Mesh mesh) {
        std::vector<Mesh> meshes;
        meshes.push_back(std::move(mesh));
        return single(source,
                      std::move(cache.baked(file_name(source.file), std::move(meshes), OCCLUSION, bake_each)[0]));
    };
    std::vector<GeneratedFile> files;
    files.push_back(occluded(TERRAIN, catalogue::forest_terrain()));
    files.push_back(occluded(MUKI, catalogue::coffee_mug()));
    const auto stream = [&](const MeshSource& source, Mesh mesh) {
        return occluded(source, streamed(std::move(mesh), source.largest));
    };
    files.push_back(stream(AMIGA, catalogue::boing_ball()));
    files.push_back(stream(FLOPPY, catalogue::floppy_disk()));
    files.push_back(stream(PARTYKOODAUS, catalogue::laptop()));
    files.push_back(stream(TUOPPI, catalogue::beer_mug()));
    files.push_back(stream(TWISTER, catalogue::twister()));
    files.push_back(stream(UFO, catalogue::flying_saucer()));
    files.push_back(stream(LAUTTA, catalogue::raft()));
    files.push_back(stream(ASSEMBLY, catalogue::party_hall()));

    // The room and the machine's body stand still together, each in the other's
    // light. The faces their shadows and corners may add are what a frame
    // affords: the room's thousands more than the machine's, whose own
    // detail is fine already.
    std::vector<Mesh> standing(2);
    standing[0] = catalogue::bathroom();
    standing[0].append(catalogue::surroundings());
    standing[1] = outside(catalogue::washing_machine_body());
    const std::string budgets =
        "standing " + std::to_string(ROOM_SHADOW_TRIANGLES) + " " + std::to_string(MACHINE_SHADOW_TRIANGLES);
    standing = cache.baked("standing", std::move(standing), budgets, [](std::vector<Mesh>& meshes) {
        bake_standing({{&meshes[0], ROOM_SHADOW_TRIANGLES}, {&meshes[1], MACHINE_SHADOW_TRIANGLES}});
    });
    files.push_back(single(KYLP, std::move(standing[0])));

    std::vector<Mesh> door;
    door.push_back(outside(catalogue::washing_machine_door()));
    door = cache.baked(file_name(PESUKONE_LUUKKU.file), std::move(door), OCCLUSION, bake_each);
    std::vector<NamedMesh> washing_machine;
    washing_machine.push_back({PESUKONE_RUNKO.mesh, std::move(standing[1])});
    washing_machine.push_back({PESUKONE_LUUKKU.mesh, std::move(door[0])});
    files.push_back({file_name(PESUKONE_RUNKO.file), drawn(std::move(washing_machine))});

    // The greetings show their own colours, so they have no light to bake.
    std::vector<NamedMesh> greetings = catalogue::greetings();
    for (NamedMesh& greeting : greetings) {
        greeting.mesh = streamed(std::move(greeting.mesh), GREETING_LARGEST);
    }
    files.push_back({file_name(GREETS_FILE), drawn(std::move(greetings))});
    return files;
}
