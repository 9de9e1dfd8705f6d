#include "sine_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int TABLE_SIZE = 4096;

// One guard entry so that interpolation never wraps.
const std::array<float, TABLE_SIZE + 1>& table()
{
    static const std::array<float, TABLE_SIZE + 1> values = [] {
        std::array<float, TABLE_SIZE + 1> result{};
        for (int i = 0; i <= TABLE_SIZE; ++i) {
            result[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / TABLE_SIZE));
        }
        return result;
    }();
    return values;
}

} // namespace

float sine(double phase)
{
    const double position = (phase - std::floor(phase)) * TABLE_SIZE;
    // A phase just below a whole number can round up to the table's end.
    const int index = std::min(static_cast<int>(position), TABLE_SIZE - 1);
    const float fraction = static_cast<float>(position - index);
    const auto& values = table();
    return values[index] + (values[index + 1] - values[index]) * fraction;
}
