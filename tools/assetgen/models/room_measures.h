// Where the bathroom's floor and walls stand, shared by the room and the
// house and garden built around it. Units are the scene's, the washing
// machine at the origin, +z up, the room open towards -y.
#pragma once

#include "demo_content.h"

namespace catalogue::room {

inline constexpr float FLOOR_Z = -0.75f;
inline constexpr float ROOM_X = 3.0f;       // side walls at -ROOM_X and +ROOM_X
inline constexpr float FLOOR_FRONT = -2.5f; // the open side
inline constexpr float BACK_Y = demo_content::BACK_WALL_Y;
inline constexpr float SIDE_FRONT = -1.5f; // side walls stop here, leaving the front open
inline constexpr float WALL_TOP = demo_content::WALL_TOP;
inline constexpr float WALL_THICKNESS = demo_content::WALL_THICKNESS;

} // namespace catalogue::room
