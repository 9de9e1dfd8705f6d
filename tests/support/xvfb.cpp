/*
 * Runs a private X server and the command-line tools that look at it. The constructor searches for
 * a free display number, starts the server and waits for its socket, so a constructed object has a
 * display that was up. environment() describes that display to other programs. The window, key and
 * screenshot methods each run a separate tool against it and judge or decode the result.
 */
#include "support/xvfb.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A lock file whose server is gone: one killed outright could not remove it.
bool stale_lock(const std::string& lock)
{
    std::ifstream file(lock);
    pid_t pid = 0;
    // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH counts as
    // gone, since a permission error means a live process of another user.
    return file >> pid && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Mesa's CPU Vulkan driver, under the name this release gives it
// (lvp_icd.x86_64.json in Debian 12, lvp_icd.json in Debian 13).
std::string lavapipe_icd()
{
    namespace fs = std::filesystem;
    // With an error code, a missing folder gives an empty loop and ends at the message below
    // instead of a filesystem exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/share/vulkan/icd.d", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("lvp_icd") && name.ends_with(".json")) {
            return entry.path().string();
        }
    }
    throw std::runtime_error("no Mesa lavapipe in /usr/share/vulkan/icd.d: tools/setup.sh installs it");
}

} // namespace

Xvfb::Xvfb(int width, int height, const std::string& root)
{
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Starting from the pid spreads parallel test programs over 70 to 119: pid 12345 starts at
    // 115. From there the search goes up to 399.
    for (int number = 70 + (getpid() % 50); number < 400; ++number) {
        // A server in a root makes its socket there; one of the same number here would still clash.
        const std::string host_socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string socket = root + host_socket;
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        // A server that was killed leaves its lock and socket behind; without this cleanup its
        // number would stay blocked.
        if (exists(lock) && stale_lock(lock)) {
            std::filesystem::remove(lock);
            std::filesystem::remove(host_socket);
        }
        if (exists(socket) || exists(host_socket) || exists(lock)) {
            continue;
        }
        std::vector<std::string> command = {"Xvfb",     ":" + std::to_string(number), "-screen", "0", screen,
                                            "-nolisten", "tcp",                       "-noreset"};
        // With a root of /r the command becomes chroot /r Xvfb :115 and so on, and the socket is
        // then looked for under /r.
        if (!root.empty()) {
            command.insert(command.begin(), {"chroot", root});
        }
        auto server = std::make_unique<Process>(command);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The socket's appearance is the sign that the server takes connections; the loop also
        // ends early if the server dies.
        while (server->running() && !exists(socket) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Both checks are needed: another server may have taken the number and made the socket
        // while ours exited. On failure the Process is destroyed, which kills a server still
        // running, and the next number is tried.
        if (server->running() && exists(socket)) {
            display_ = ":" + std::to_string(number);
            server_ = std::move(server);
            return;
        }
    }
    throw std::runtime_error("could not start Xvfb");
}

Xvfb::~Xvfb()
{
    // Ended, not killed, so the server removes its lock file and socket.
    if (server_->running()) {
        ::kill(server_->pid(), SIGTERM);
        server_->wait(std::chrono::seconds(5));
    }
    // Destroying the Process kills a server that ignored SIGTERM for five seconds and removes its
    // output file.
    server_.reset();
}

// The empty WAYLAND_DISPLAY means removal, both to Process and to gpu_session. The call throws
// when no lavapipe driver file is found.
std::map<std::string, std::string> Xvfb::environment(const std::string& audio_driver) const
{
    return {
        {"DISPLAY", display_},
        {"SDL_VIDEO_DRIVER", "x11"},
        {"SDL_AUDIO_DRIVER", audio_driver},
        {"VK_ICD_FILENAMES", lavapipe_icd()},
        {"WAYLAND_DISPLAY", ""},
    };
}

bool Xvfb::wait_for_window(const std::string& name, std::chrono::milliseconds timeout,
                           const std::function<bool()>& running) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // An empty running function counts as still running; otherwise the wait ends as soon as the
    // program does.
    while (std::chrono::steady_clock::now() < deadline && (!running || running())) {
        ExitStatus status;
        // The name is used as a regular expression anchored at both ends, so a longer title does
        // not match but special characters in the name keep their meaning.
        const std::string out = run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, &status,
                                            {{"DISPLAY", display_}});
        if (status.exited && status.code == 0 && !out.empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// One xdotool call finds the window, waits until it has the focus and then sends the key. True
// means that xdotool succeeded, not that the program has handled the key.
bool Xvfb::press_key(const std::string& window_name, const std::string& key) const
{
    ExitStatus status;
    run_command(
        {"xdotool", "search", "--onlyvisible", "--name", "^" + window_name + "$", "windowfocus", "--sync", "key", key},
        &status, {{"DISPLAY", display_}}, std::chrono::seconds(20));
    return status.exited && status.code == 0;
}

RgbImage Xvfb::screenshot() const
{
    // The pid in the name keeps test programs running side by side from overwriting each other's
    // shots.
    const std::string path =
        std::filesystem::temp_directory_path() / ("pixora-shot-" + std::to_string(getpid()) + ".xwd");
    ExitStatus status;
    run_command({"xwd", "-root", "-silent", "-display", display_, "-out", path}, &status);
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return decode_xwd(bytes);
}

} // namespace testsupport
