// The video through ffmpeg in two steps. A VideoPipe takes raw frames down a
// pipe to an ffmpeg child that encodes them as H.264 into an MP4 of the
// picture alone: a whole video, or a part of one that another process, or
// another machine, may have rendered beside it. join_video then puts the
// parts together in order without encoding them again, and muxes the music in
// once over the whole, as AAC, padded or cut to the video's length. No image
// file is written per frame. Called from one thread at a time.
//
// Two encodings: a quick one to look at, and the one upload sites ask for
// (H.264 High, 4:2:0, a closed GOP of 30 frames at about 12 Mbit/s; AAC-LC at
// 48 kHz, stereo, 320 kbit/s), for the video that goes beside a release. A
// part of an upload encoding starts on a GOP, so the joined video keeps them.
#pragma once

#include "child_process.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class VideoEncoding { Preview, Upload };

class VideoPipe {
public:
    // The path of the ffmpeg program, or empty when it is not installed.
    static std::string find_ffmpeg();

    // pixel_format: ffmpeg's name of the frames' byte order, "rgba" or "bgra".
    VideoPipe(const std::string& ffmpeg, const std::string& output, uint32_t width, uint32_t height, uint32_t rate,
              const char* pixel_format, VideoEncoding encoding);
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // False once ffmpeg has gone away.
    bool write(const std::vector<uint8_t>& rgba);
    // Ends the stream and waits for ffmpeg; true when it wrote the file.
    bool finish();

private:
    std::unique_ptr<ChildProcess> ffmpeg_;
};

// The parts, in order and encoded alike, as one video with the music over the
// whole of its seconds; true when ffmpeg wrote the output.
bool join_video(const std::string& ffmpeg, const std::vector<std::string>& parts, const std::string& audio,
                VideoEncoding encoding, double seconds, const std::string& output);
