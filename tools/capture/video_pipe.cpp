#include "video_pipe.h"

#include "frame_ranges.h"

#include <cstdio>
#include <filesystem>

namespace {

std::vector<std::string> video_arguments(VideoEncoding encoding)
{
    if (encoding == VideoEncoding::Preview) {
        return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p"};
    }
    // Every GOP starts afresh and refers to nothing before it, so parts encoded apart join without a seam.
    const std::string gop = std::to_string(UPLOAD_GOP_FRAMES);
    return {"-c:v",        "libx264", "-preset",       "medium", "-profile:v", "high", "-pix_fmt", "yuv420p",
            "-b:v",        "12M",     "-maxrate",      "12M",    "-bufsize",   "24M",  "-g",       gop,
            "-keyint_min", gop,       "-sc_threshold", "0",      "-flags",     "+cgop"};
}

std::vector<std::string> audio_arguments(VideoEncoding encoding)
{
    if (encoding == VideoEncoding::Preview) {
        return {"-c:a", "aac", "-b:a", "192k"};
    }
    return {"-c:a", "aac", "-profile:a", "aac_low", "-ar", "48000", "-ac", "2", "-b:a", "320k"};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

std::string VideoPipe::find_ffmpeg()
{
    return find_program("ffmpeg");
}

VideoPipe::VideoPipe(const std::string& ffmpeg, const std::string& output, uint32_t width, uint32_t height,
                     uint32_t rate, const char* pixel_format, VideoEncoding encoding)
{
    std::vector<std::string> argv = {ffmpeg,
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "rawvideo",
                                     "-pix_fmt",
                                     pixel_format,
                                     "-s",
                                     std::to_string(width) + "x" + std::to_string(height),
                                     "-framerate",
                                     std::to_string(rate),
                                     "-i",
                                     "pipe:0"};
    append(argv, video_arguments(encoding));
    append(argv, {"-an", "-movflags", "+faststart", output});
    ffmpeg_ = std::make_unique<ChildProcess>(argv, true);
}

bool VideoPipe::write(const std::vector<uint8_t>& rgba)
{
    return ffmpeg_->write(rgba.data(), rgba.size());
}

bool VideoPipe::finish()
{
    return ffmpeg_->started() && ffmpeg_->wait();
}

bool join_video(const std::string& ffmpeg, const std::vector<std::string>& parts, const std::string& audio,
                VideoEncoding encoding, double seconds, const std::string& output)
{
    // The music padded with silence to the video's length and cut there: a
    // length given, as ffmpeg's -shortest overshoots by its buffer in newer releases.
    char length[32];
    std::snprintf(length, sizeof length, "%.6f", seconds);
    // The list of parts comes down a pipe, so nothing is written beside them; the
    // parts are named as files, whatever their names look like.
    std::vector<std::string> argv = {ffmpeg,      "-hide_banner", "-loglevel", "error", "-y",
                                     "-f",        "concat",       "-safe",     "0",     "-protocol_whitelist",
                                     "file,pipe", "-i",           "pipe:0",    "-i",    audio,
                                     "-map",      "0:v",          "-map",      "1:a",   "-c:v",
                                     "copy"};
    append(argv, audio_arguments(encoding));
    append(argv, {"-af", "apad", "-t", length, "-movflags", "+faststart", output});
    ChildProcess child(argv, true);
    std::string list;
    for (const std::string& part : parts) {
        // ffmpeg's concat list quotes a name in '…', with ' itself written as '\''.
        list += "file 'file:";
        for (const char c : std::filesystem::absolute(part).string()) {
            list += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        list += "'\n";
    }
    const bool listed = child.write(list.data(), list.size());
    return child.wait() && listed;
}
