// Builders of the demo's models, one function per mesh, grouped by source file.
// Each returns the finished mesh in the units and orientation the demo places
// it in: +z up, the front towards -y where the camera is, stream objects
// centred on their origin. Pure functions, called on the generator's one thread.
#pragma once

#include "demo_content.h"
#include "models/glb_writer.h"
#include "models/mesh.h"

#include <vector>

#include <glm/vec3.hpp>

namespace catalogue {

// washing_machine.cpp. The door is placed at DOOR_HINGE from the body's origin
// and turned about z; its ring is centred DOOR_REACH along its own +x axis.
using demo_content::DOOR_HINGE;
using demo_content::DOOR_REACH;
Mesh washing_machine_body();
Mesh washing_machine_door();

// bathroom.cpp
Mesh bathroom();

// surroundings.cpp: the house, the garden and the sky round the bathroom,
// which the room's model carries after the room itself.
Mesh surroundings();

// retro_computing.cpp
Mesh boing_ball();
Mesh floppy_disk();
Mesh laptop();
Mesh twister();

// party.cpp
Mesh beer_mug();
Mesh coffee_mug();
Mesh party_hall();

// vehicles.cpp
Mesh flying_saucer();
Mesh raft();

// terrain.cpp
Mesh forest_terrain();

// greetings.cpp: one mesh per greeting, named by its text, in a fixed order.
std::vector<NamedMesh> greetings();

} // namespace catalogue
