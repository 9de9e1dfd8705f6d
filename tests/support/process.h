// A child process for tests that run the real programs: started with extra
// environment and a working directory, its stdout and stderr collected in a
// temporary file so a chatty child never blocks on a full pipe.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ExitStatus {
    bool exited = false; // ended by itself (exit or return from main)
    int code = -1;       // its exit code when exited
    int signal = 0;      // the signal that ended it otherwise
};

class Process {
public:
    // Environment entries with an empty value are removed from the child's environment.
    Process(std::vector<std::string> argv, std::map<std::string, std::string> env = {},
            std::string working_directory = PIXORA_SOURCE_DIR);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    int pid() const { return pid_; }
    // Everything the child wrote so far, stdout and stderr interleaved.
    std::string output() const;
    // Waits until the output contains text; false on timeout or when the child ended without it.
    bool wait_for_output(const std::string& text, std::chrono::milliseconds timeout);
    // Waits for the child to end; nothing when it is still running after the timeout.
    std::optional<ExitStatus> wait(std::chrono::milliseconds timeout);
    bool running();
    void kill();

private:
    int pid_ = -1;
    std::string output_path_;
    std::optional<ExitStatus> status_;
};

// Runs a command to its end and returns its output; the exit status goes to *status when given.
std::string run_command(const std::vector<std::string>& argv, ExitStatus* status = nullptr,
                        std::map<std::string, std::string> env = {},
                        std::chrono::milliseconds timeout = std::chrono::seconds(60),
                        std::string working_directory = PIXORA_SOURCE_DIR);

} // namespace testsupport
