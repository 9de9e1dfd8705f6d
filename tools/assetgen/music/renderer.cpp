/*
 * Walks the score part by part, rendering each note and adding it to the mixer at once, so voice
 * buffers need not be kept. Once all the parts are in, the kick onsets are collected in time order
 * and handed to the mixdown, which ducks the marked channels under them. Noise generators live for
 * the whole render and carry on from note to note, so the order of notes within a part affects the
 * samples.
 */
#include "renderer.h"

#include "bass.h"
#include "glockenspiel.h"
#include "mixer.h"
#include "noise.h"
#include "organ.h"
#include "percussion.h"
#include "timing.h"

#include <algorithm>

namespace {

// The channel strips: level, pan, reverb send, echo send, ducked by the kick.
// Low end (kick, bass) stays centred and dry; the melody instruments get space.
constexpr Channel KICK{0.7f, 0.0f, 0.0f, 0.0f, false};
constexpr Channel SNARE{0.5f, 0.05f, 0.18f, 0.0f, false};
constexpr Channel CLOSED_HAT{0.2f, 0.35f, 0.03f, 0.0f, false};
constexpr Channel OPEN_HAT{0.14f, -0.3f, 0.05f, 0.0f, false};
constexpr Channel CRASH{0.3f, -0.2f, 0.2f, 0.0f, false};
constexpr Channel TOM{0.55f, -0.1f, 0.2f, 0.0f, false};
// The riser, bass and stabs are the channels that pump under the kick.
constexpr Channel RISER{0.22f, 0.0f, 0.35f, 0.0f, true};
constexpr Channel BASS{0.62f, 0.0f, 0.02f, 0.0f, true};
constexpr Channel STABS{0.45f, 0.0f, 0.15f, 0.0f, true};
// Lead and glockenspiel are the only channels that feed the echo.
constexpr Channel LEAD{0.4f, 0.0f, 0.22f, 0.25f, false};
constexpr Channel GLOCK{0.26f, 0.35f, 0.3f, 0.15f, false};

} // namespace

StereoBuffer render_score(const Score& score)
{
    // The score's length fixes the size of the mix, so tails ringing past the end are cut off.
    Mixer mixer(beats_to_frames(score.length_beats));
    // Each noisy instrument has its own fixed seed, so changing one part leaves the others' samples alone.
    Noise kick_noise(0x6b69636bu);
    Noise snare_noise(0x736e6172u);
    // Both hats draw from this generator, all closed hits before the open ones, so adding a closed
    // hit changes the noise in the open hits.
    Noise hat_noise(0x68617473u);
    Noise crash_noise(0x63726173u);
    Noise tom_noise(0x746f6d73u);
    Noise riser_noise(0x72697365u);
    Noise breath_noise(0x62726561u);

    const auto play = [&mixer](const std::vector<Note>& notes, const Channel& channel, const auto& voice) {
        for (const Note& note : notes) {
            mixer.add(channel, beats_to_frames(note.start), voice(note));
        }
    };
    // Capturing the generator by reference lets each hit continue the noise sequence instead of
    // repeating the previous hit's.
    play(score.kick, KICK, [&](const Note& note) { return render_kick(note, kick_noise); });
    play(score.snare, SNARE, [&](const Note& note) { return render_snare(note, snare_noise); });
    play(score.closed_hat, CLOSED_HAT, [&](const Note& note) { return render_closed_hat(note, hat_noise); });
    play(score.open_hat, OPEN_HAT, [&](const Note& note) { return render_open_hat(note, hat_noise); });
    play(score.crash, CRASH, [&](const Note& note) { return render_crash(note, crash_noise); });
    play(score.tom, TOM, [&](const Note& note) { return render_tom(note, tom_noise); });
    play(score.riser, RISER, [&](const Note& note) { return render_riser(note, riser_noise); });
    play(score.bass, BASS, [](const Note& note) { return render_bass(note); });
    play(score.stabs, STABS, [](const Note& note) { return render_stab(note); });
    play(score.lead, LEAD, [&](const Note& note) { return render_calliope(note, breath_noise); });
    play(score.glock, GLOCK, [](const Note& note) { return render_glockenspiel(note); });

    // Uses the same beat conversion as play, so ducking begins on the exact frame where each kick
    // was added.
    std::vector<std::size_t> kick_frames;
    for (const Note& note : score.kick) {
        kick_frames.push_back(beats_to_frames(note.start));
    }
    std::sort(kick_frames.begin(), kick_frames.end());
    return mixer.mixdown(kick_frames);
}
