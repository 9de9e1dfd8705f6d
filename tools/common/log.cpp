#include "log.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <string>

namespace tool_log {

namespace {

void write_line(void* program, int /*category*/, SDL_LogPriority /*priority*/, const char* message)
{
    std::string line = static_cast<const char*>(program);
    line += ": ";
    line += message;
    // The engine's messages sometimes end in a newline of their own.
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

} // namespace

void install(const char* program)
{
    SDL_SetLogOutputFunction(write_line, const_cast<char*>(program));
}

} // namespace tool_log
