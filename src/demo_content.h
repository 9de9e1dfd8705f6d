// What the demo reads, in one place: its seven sync tracks in the order the
// scene asks for them each frame (the order fixes the tracker's track numbers),
// the track files' base name, the rows per second, the tracker's address and
// the asset files. Constants only; any thread. The build reads TRACK_NAMES and
// TRACK_BASE from this file too, to know which track files it writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace demo_content {

// The tracks by their place in TRACK_NAMES.
enum Track : size_t { EXIT, PHASE, SHAKE_INTENSITY, ULIULI, CAM_Y, CAM_X, LUUKKU_ROT, TRACK_COUNT };

inline constexpr std::array<const char*, TRACK_COUNT> TRACK_NAMES = {"exit",  "phase", "shake_intensity", "uliuli",
                                                                     "cam.y", "cam.x", "luukku_rot"};
inline constexpr const char* TRACK_BASE = "naytos";
inline constexpr uint32_t ROWS_PER_SECOND = 4;
// The music's metre on the row timeline: 120 BPM at 4 rows a second.
inline constexpr int32_t ROWS_PER_BEAT = 2;
inline constexpr int32_t BEATS_PER_BAR = 4;

inline constexpr const char* TRACKER_HOST = "localhost";
inline constexpr uint16_t TRACKER_PORT = 1338;

inline constexpr const char* MUSIC_FILE = "assets/bass_circus.wav";
inline constexpr const char* TEXTURE_FILE = "assets/yllatys.png";
inline constexpr const char* GREETS_FILE = "assets/greets.glb";

// A mesh the scene draws: the GLB file and the mesh's name inside it.
struct MeshSource {
    const char* file;
    const char* mesh;
};

inline constexpr MeshSource TERRAIN{"assets/forestpaths.glb", "terrain"};
inline constexpr MeshSource MUKI{"assets/lomppa-muki.glb", "t\xc3\xb6t"};
inline constexpr MeshSource AMIGA{"assets/amiga.glb", "Sphere"};
inline constexpr MeshSource FLOPPY{"assets/floppy.glb", "mesh"};
inline constexpr MeshSource PARTYKOODAUS{"assets/partykoodaus.glb", "mesh"};
inline constexpr MeshSource TUOPPI{"assets/tuoppi.glb", "mesh"};
inline constexpr MeshSource TWISTER{"assets/twister.glb", "mesh"};
inline constexpr MeshSource UFO{"assets/ufo.glb", "mesh"};
inline constexpr MeshSource KYLP{"assets/kylp.glb", "mesh"};
inline constexpr MeshSource LAUTTA{"assets/lautta.glb", "mesh"};
inline constexpr MeshSource PESUKONE_RUNKO{"assets/pesukone.glb", "pesukone_runko"};
inline constexpr MeshSource PESUKONE_LUUKKU{"assets/pesukone.glb", "pesukone_luukku"};
inline constexpr MeshSource ASSEMBLY{"assets/assembly.glb", "mesh"};

// Every named mesh above, for whatever looks at them all.
inline constexpr std::array MESH_SOURCES = {TERRAIN, MUKI, AMIGA,  FLOPPY,         PARTYKOODAUS,    TUOPPI,  TWISTER,
                                            UFO,     KYLP, LAUTTA, PESUKONE_RUNKO, PESUKONE_LUUKKU, ASSEMBLY};

} // namespace demo_content
