/*
 * Forks a child whose output goes to a temporary file, then follows it by polling. The constructor
 * prepares everything that allocates before the fork, and the child only redirects, changes
 * directory and executes. running() is the one place that reaps the child; wait(), kill(),
 * wait_for_output() and the destructor all go through it and share the status it stores.
 * run_command() wraps the whole life of a process in one call.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// Copies this process's environment without the overridden names, then appends the overrides that
// have a value. With A=1 inherited, an override of 2 yields A=2 and an empty one leaves A out.
std::vector<std::string> merged_environment(const std::map<std::string, std::string>& overrides)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (!overrides.contains(name)) {
            result.push_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        if (!value.empty()) {
            result.push_back(name + "=" + value);
        }
    }
    return result;
}

// The result points into the given strings, which must stay alive and unmodified until exec. The
// closing null is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

Process::Process(std::vector<std::string> argv, std::map<std::string, std::string> env, std::string working_directory)
{
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char path_template[] = "/tmp/pixora-test-output-XXXXXX";
    const int fd = mkstemp(path_template);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    output_path_ = path_template;
    std::vector<std::string> environment = merged_environment(env);
    std::vector<char*> argv_pointers = pointers(argv);
    std::vector<char*> env_pointers = pointers(environment);

    // Written by the child when the program cannot be run; made here, as a
    // forked child of a process with threads may only make system calls.
    const std::string cannot_run = "cannot run " + argv.front() + ": not installed, or not a program\n";
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // A process group of its own, so kill() also reaches anything it starts.
        setpgid(0, 0);
        // Both streams share one open file and so one offset, which makes them append after each
        // other instead of overwriting.
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, STDIN_FILENO);
        // Exit code 126 means the working directory could not be entered; 127 below means the
        // program could not be run. _exit skips the exit handlers and buffers inherited from the
        // test program.
        if (chdir(working_directory.c_str()) != 0) {
            _exit(126);
        }
        // Returns only on failure. The program is looked up on this process's PATH, not on one
        // given in env.
        execvpe(argv_pointers[0], argv_pointers.data(), env_pointers.data());
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, cannot_run.data(), cannot_run.size());
        _exit(127);
    }
    close(fd);
}

Process::~Process()
{
    if (running()) {
        kill();
    }
    unlink(output_path_.c_str());
}

std::string Process::output() const
{
    std::ifstream file(output_path_, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Process::wait_for_output(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (output().find(text) != std::string::npos) {
            return true;
        }
        if (!running()) {
            // The child may have written the text between the read above and its end, so the
            // finished file is read once more.
            return output().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Once the child is reaped its pid may be reused, so the stored status answers later calls and
// waitpid is not asked again.
bool Process::running()
{
    if (status_) {
        return false;
    }
    int raw = 0;
    const pid_t result = waitpid(pid_, &raw, WNOHANG);
    if (result == 0) {
        return true;
    }
    // If waitpid fails, the defaults are stored: not exited, code -1, signal 0. The child then
    // counts as ended.
    ExitStatus status;
    if (result == pid_ && WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (result == pid_ && WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
    }
    status_ = status;
    return false;
}

std::optional<ExitStatus> Process::wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void Process::kill()
{
    // The check keeps the signals from reaching a reused pid. The negative pid addresses the whole
    // group; the plain one covers a child that has not yet made its group.
    if (running()) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        wait(std::chrono::seconds(10));
    }
}

std::string run_command(const std::vector<std::string>& argv, ExitStatus* status,
                        std::map<std::string, std::string> env, std::chrono::milliseconds timeout,
                        std::string working_directory)
{
    Process process(argv, std::move(env), std::move(working_directory));
    // On a timeout the caller gets a default ExitStatus and the output so far, and the destructor
    // kills the child on return.
    const std::optional<ExitStatus> result = process.wait(timeout);
    if (status) {
        *status = result.value_or(ExitStatus{});
    }
    return process.output();
}

} // namespace testsupport
