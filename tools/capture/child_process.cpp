/*
 * Starts a program with fork and execv and looks after its process id and the write end of its
 * input pipe. A positive pid_ means a child that has not been reaped; wait and ended reap it and
 * reset the id, so later calls cannot touch an unrelated process that has been given the same
 * number. The destructor waits for a child still running, so it can block.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool with_input)
{
    // A write to a child that has died must fail, not end the capture.
    signal(SIGPIPE, SIG_IGN);
    int fds[2] = {-1, -1};
    // Close-on-exec, so no later child holds the write end open; dup2 clears the flag on the child's stdin.
    if (with_input && pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    // The pointers borrow argv's strings. The list is built before the fork, leaving the child
    // nothing but system calls to make.
    std::vector<const char*> args;
    for (const std::string& argument : argv) {
        args.push_back(argument.c_str());
    }
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        if (with_input) {
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
        }
        // execv returns only on failure. The child then exits with 127, so started() is true and
        // the failure shows up in wait() or ended(). _exit skips the exit handlers and buffered
        // output copied from the parent.
        execv(args[0], const_cast<char* const*>(args.data()));
        _exit(127);
    }
    // If the parent kept the read end, writing to a dead child would fill the pipe and block
    // instead of failing.
    if (with_input) {
        close(fds[0]);
        input_ = fds[1];
        if (pid_ < 0) {
            close_input();
        }
    }
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        wait();
    }
}

bool ChildProcess::write(const void* bytes, size_t size)
{
    const auto* from = static_cast<const char*>(bytes);
    size_t done = 0;
    while (input_ >= 0 && done < size) {
        // A pipe may accept only part of the bytes, so the rest is offered again.
        const ssize_t n = ::write(input_, from + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return input_ >= 0;
}

void ChildProcess::close_input()
{
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

bool ChildProcess::wait()
{
    // A child that reads to the end of its input would otherwise never exit, and waitpid would
    // never return.
    close_input();
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) { }
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ChildProcess::ended(bool* ok)
{
    if (pid_ <= 0) {
        *ok = false;
        return true;
    }
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) { }
    // Zero means still running; the pipe stays open for more writes.
    if (done == 0) {
        return false;
    }
    close_input();
    pid_ = -1;
    *ok = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

void ChildProcess::stop()
{
    // The guard matters: kill with -1 would signal every process this one may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
    }
}

bool run_program(const std::vector<std::string>& argv)
{
    ChildProcess child(argv, false);
    return child.started() && child.wait();
}

std::string find_program(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry stands for the current folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}
