// Other programs the capture starts: ffmpeg, and copies of itself that render
// parts of the video. A child gets the capture's standard output and error
// and, when asked, a pipe on its standard input. Main thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts argv[0] (a path) with the arguments; with_input gives it a pipe on standard input.
    ChildProcess(const std::vector<std::string>& argv, bool with_input);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Writes all the bytes to the child's standard input; false once it has gone away or has none.
    bool write(const void* bytes, size_t size);
    // Closes the child's standard input, if it has one.
    void close_input();
    // Waits for the child; true when it exited with status 0.
    bool wait();
    // Whether the child has ended, without waiting; *ok then says whether with status 0.
    bool ended(bool* ok);
    // Asks the child to stop (SIGTERM); wait() or ended() still reap it.
    void stop();

private:
    int pid_ = -1;
    int input_ = -1;
};

// Runs the program to its end; true when it exited with status 0.
bool run_program(const std::vector<std::string>& argv);
// The path of a program found on PATH, or empty.
std::string find_program(const std::string& name);
