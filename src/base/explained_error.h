// A start-up error whose text says all a person needs: what failed, why, and
// what to do where anything can be done. A tool's main shows it as it is;
// to any other error it adds where the tool's data comes from (check.h).
#pragma once

#include <stdexcept>

struct ExplainedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
