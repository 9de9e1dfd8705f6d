// Parts of the video by frame number: what one process, or one machine,
// renders to be joined with the others. Any thread.
#pragma once

#include <cstdint>
#include <vector>

// Frames first to end - 1 of the video, as a part to be joined.
struct FrameRange {
    uint64_t first;
    uint64_t end;
};

// The frames of a GOP in the upload encoding; a part starts on a multiple of
// it, so the joined video keeps every GOP whole.
inline constexpr uint64_t UPLOAD_GOP_FRAMES = 30;

// The parts a video of `frames` frames is spread over for `jobs` processes: in
// order, as even as whole GOPs allow (only the last may be shorter), none
// empty, fewer than jobs when there are fewer GOPs.
std::vector<FrameRange> split_frames(uint64_t frames, uint32_t jobs);
