#include "video_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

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

VideoPipe::VideoPipe(const std::string& ffmpeg, const std::string& output, uint32_t width, uint32_t height,
                     uint32_t rate, const std::string& audio, const char* pixel_format)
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
    const char* argv[] = {
        ffmpeg.c_str(), "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", pixel_format, "-s",
        size.c_str(), "-framerate", framerate.c_str(), "-i", "pipe:0", "-i", audio.c_str(), "-map", "0:v", "-map",
        "1:a", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
        // The music is padded with silence to the video's length, and never runs past it.
        "-c:a", "aac", "-b:a", "192k", "-af", "apad", "-shortest", "-movflags", "+faststart", output.c_str(), nullptr};
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], const_cast<char* const*>(argv));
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
