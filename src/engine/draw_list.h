// One frame's draws, built anew by every render: the mesh record and the
// transform slot of each draw, in draw order.
#pragma once

#include "resman/resman.h"

#include <vector>

struct DrawList {
    std::vector<const GpuMesh*> mesh_records;
    std::vector<uint32_t> slots;

    // Id 0 is a mesh refused at set-up, whose message named its file and
    // mesh there: the frame goes on without it. Any other unknown id is a
    // programming error that stops the program (Resman::get_mesh).
    void add(Resman& resman, size_t mesh_id, uint32_t slot)
    {
        if (mesh_id == 0) {
            return;
        }
        mesh_records.push_back(&resman.get_mesh(mesh_id));
        slots.push_back(slot);
    }
};
