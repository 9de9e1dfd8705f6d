// Frames into a video file through ffmpeg: raw RGBA frames go down a pipe to an
// ffmpeg child that encodes H.264, muxes the music in as AAC and writes MP4.
// No image file is written per frame. Called from one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VideoPipe {
public:
    // The path of the ffmpeg program, or empty when it is not installed.
    static std::string find_ffmpeg();

    // pixel_format: ffmpeg's name of the frames' byte order, "rgba" or "bgra".
    VideoPipe(const std::string& ffmpeg, const std::string& output, uint32_t width, uint32_t height, uint32_t rate,
              const std::string& audio, const char* pixel_format);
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
