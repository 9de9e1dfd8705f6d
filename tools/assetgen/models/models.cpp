#include "models/models.h"

#include "models/catalogue.h"
#include "models/glb_writer.h"

#include <string>
#include <vector>

std::vector<GeneratedFile> model_files()
{
    std::vector<GeneratedFile> files;
    const auto single = [](const char* name, Mesh mesh) {
        std::vector<NamedMesh> meshes;
        meshes.push_back({name, std::move(mesh)});
        return meshes;
    };
    files.push_back({"forestpaths.glb", glb_bytes(single("terrain", catalogue::forest_terrain()))});
    files.push_back({"lomppa-muki.glb", glb_bytes(single("t\xc3\xb6t", catalogue::coffee_mug()))});
    files.push_back({"amiga.glb", glb_bytes(single("Sphere", catalogue::boing_ball()))});
    files.push_back({"floppy.glb", glb_bytes(single("mesh", catalogue::floppy_disk()))});
    files.push_back({"partykoodaus.glb", glb_bytes(single("mesh", catalogue::laptop()))});
    files.push_back({"tuoppi.glb", glb_bytes(single("mesh", catalogue::beer_mug()))});
    files.push_back({"twister.glb", glb_bytes(single("mesh", catalogue::twister()))});
    files.push_back({"ufo.glb", glb_bytes(single("mesh", catalogue::flying_saucer()))});
    files.push_back({"kylp.glb", glb_bytes(single("mesh", catalogue::bathroom()))});
    files.push_back({"lautta.glb", glb_bytes(single("mesh", catalogue::raft()))});
    files.push_back({"assembly.glb", glb_bytes(single("mesh", catalogue::party_hall()))});

    std::vector<NamedMesh> washing_machine;
    washing_machine.push_back({"pesukone_runko", catalogue::washing_machine_body()});
    washing_machine.push_back({"pesukone_luukku", catalogue::washing_machine_door()});
    files.push_back({"pesukone.glb", glb_bytes(washing_machine)});

    files.push_back({"greets.glb", glb_bytes(catalogue::greetings())});
    return files;
}
