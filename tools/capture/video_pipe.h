// Frames into a video file through ffmpeg: raw RGBA frames go down a pipe to an
// ffmpeg child that encodes H.264, muxes the music in as AAC and writes MP4.
// No image file is written per frame. Called from one thread at a time.
//
// Two encodings: a quick one to look at, and the one upload sites ask for
// (H.264 High, 4:2:0, a closed GOP of 30 frames at about 12 Mbit/s; AAC-LC at
// 48 kHz, stereo, 320 kbit/s), for the video that goes beside a release.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class VideoEncoding { Preview, Upload };

class VideoPipe {
public:
    // The path of the ffmpeg program, or empty when it is not installed.
    static std::string find_ffmpeg();

    // pixel_format: ffmpeg's name of the frames' byte order, "rgba" or "bgra";
    // seconds: the video's length, which the music is padded or cut to.
    VideoPipe(const std::string& ffmpeg, const std::string& output, uint32_t width, uint32_t height, uint32_t rate,
              double seconds, const std::string& audio, const char* pixel_format, VideoEncoding encoding);
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // False once ffmpeg has gone away.
    bool write(const std::vector<uint8_t>& rgba);
    // Ends the stream and waits for ffmpeg; true when it wrote the file.
    bool finish();

private:
    int pid_ = -1;
    int fd_ = -1;
};
