#include "video_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

std::string VideoPipe::find_ffmpeg()
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

namespace {

// ffmpeg's arguments for each encoding, after the inputs.
std::vector<std::string> encoding_arguments(VideoEncoding encoding)
{
    if (encoding == VideoEncoding::Preview) {
        return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                "-c:a", "aac", "-b:a", "192k"};
    }
    // Every 30th frame starts a GOP that refers to nothing before it.
    const std::string gop = "30";
    return {"-c:v", "libx264", "-preset", "medium", "-profile:v", "high", "-pix_fmt", "yuv420p", "-b:v", "12M",
            "-maxrate", "12M", "-bufsize", "24M", "-g", gop, "-keyint_min", gop, "-sc_threshold", "0",
            "-flags", "+cgop", "-c:a", "aac", "-profile:a", "aac_low", "-ar", "48000", "-ac", "2", "-b:a", "320k"};
}

} // namespace

VideoPipe::VideoPipe(const std::string& ffmpeg, const std::string& output, uint32_t width, uint32_t height,
                     uint32_t rate, double seconds, const std::string& audio, const char* pixel_format,
                     VideoEncoding encoding)
{
    // A write to an ffmpeg that has died must fail, not end the capture.
    signal(SIGPIPE, SIG_IGN);
    int fds[2];
    // Close-on-exec, so no later child holds the write end open; dup2 clears the flag on ffmpeg's stdin.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string framerate = std::to_string(rate);
    std::vector<std::string> arguments = {
        ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", pixel_format, "-s", size,
        "-framerate", framerate, "-i", "pipe:0", "-i", audio, "-map", "0:v", "-map", "1:a"};
    for (std::string& argument : encoding_arguments(encoding)) {
        arguments.push_back(std::move(argument));
    }
    // The music is padded with silence to the video's length, and cut there:
    // a length given, as ffmpeg's -shortest overshoots by its buffer in newer releases.
    char length[32];
    std::snprintf(length, sizeof length, "%.6f", seconds);
    for (const char* argument : {"-af", "apad", "-t", static_cast<const char*>(length), "-movflags", "+faststart"}) {
        arguments.emplace_back(argument);
    }
    arguments.push_back(output);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(fds[0]);
    fd_ = fds[1];
    if (pid_ < 0) {
        close(fd_);
        fd_ = -1;
    }
}

VideoPipe::~VideoPipe()
{
    if (fd_ >= 0 || pid_ > 0) {
        finish();
    }
}

bool VideoPipe::write(const std::vector<uint8_t>& rgba)
{
    size_t done = 0;
    while (fd_ >= 0 && done < rgba.size()) {
        const ssize_t n = ::write(fd_, rgba.data() + done, rgba.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

bool VideoPipe::finish()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
