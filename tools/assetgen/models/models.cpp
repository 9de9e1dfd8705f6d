#include "models/models.h"

#include "models/catalogue.h"
#include "models/glb_writer.h"

#include <string>
#include <vector>

void write_models(const std::filesystem::path& assets_folder)
{
    const auto single = [](const char* name, Mesh mesh) {
        std::vector<NamedMesh> meshes;
        meshes.push_back({name, std::move(mesh)});
        return meshes;
    };
    write_glb(assets_folder / "forestpaths.glb", single("terrain", catalogue::forest_terrain()));
    write_glb(assets_folder / "lomppa-muki.glb", single("t\xc3\xb6t", catalogue::coffee_mug()));
    write_glb(assets_folder / "amiga.glb", single("Sphere", catalogue::boing_ball()));
    write_glb(assets_folder / "floppy.glb", single("mesh", catalogue::floppy_disk()));
    write_glb(assets_folder / "partykoodaus.glb", single("mesh", catalogue::laptop()));
    write_glb(assets_folder / "tuoppi.glb", single("mesh", catalogue::beer_mug()));
    write_glb(assets_folder / "twister.glb", single("mesh", catalogue::twister()));
    write_glb(assets_folder / "ufo.glb", single("mesh", catalogue::flying_saucer()));
    write_glb(assets_folder / "kylp.glb", single("mesh", catalogue::bathroom()));
    write_glb(assets_folder / "lautta.glb", single("mesh", catalogue::raft()));
    write_glb(assets_folder / "assembly.glb", single("mesh", catalogue::party_hall()));

    std::vector<NamedMesh> washing_machine;
    washing_machine.push_back({"pesukone_runko", catalogue::washing_machine_body()});
    washing_machine.push_back({"pesukone_luukku", catalogue::washing_machine_door()});
    write_glb(assets_folder / "pesukone.glb", washing_machine);

    write_glb(assets_folder / "greets.glb", catalogue::greetings());
}
