// Keeps what libraries print straight to the standard error off the terminal
// while it lives: the sound library's lines about a card it cannot find, for
// one, which the program says better in its own one line. Anything written
// to the standard error meanwhile is lost, SDL_Log's lines too, so it spans
// a library call or two and nothing else. Main thread.
#pragma once

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1; // the standard error as it was, or -1 where nothing was moved
};
