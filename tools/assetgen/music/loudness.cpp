/*
 * Measures a finished mix in two independent ways. Loudness filters each channel, squares it,
 * averages the squares over overlapping blocks and then averages the blocks that pass two gates.
 * True peak interpolates between samples with a short windowed sinc and keeps the largest
 * magnitude. Both channels must have the same length.
 */
#include "loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// A second-order filter with its coefficients already divided by a0. Giving just the five
// coefficients leaves the history at zero, so a new one starts from silence.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting of BS.1770 at any rate: a high shelf for the head, then a
// high-pass for the ear's loss of the lowest notes.
std::array<Biquad, 2> k_weighting(int rate)
{
    const double pi = std::numbers::pi;
    // The tangent maps the analogue corner frequency to this sample rate, which is why the
    // coefficients are computed for each rate and not tabulated.
    double k = std::tan(pi * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                       2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    const Biquad high_pass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, high_pass};
}

std::vector<double> k_weighted_squares(const std::vector<float>& channel, int rate)
{
    // The filters carry history, so each channel gets its own fresh pair.
    auto filters = k_weighting(rate);
    std::vector<double> squares(channel.size());
    for (size_t i = 0; i < channel.size(); ++i) {
        const double y = filters[1].step(filters[0].step(channel[i]));
        squares[i] = y * y;
    }
    return squares;
}

double lufs(double mean_square)
{
    return -0.691 + 10.0 * std::log10(mean_square);
}

} // namespace

double integrated_loudness(const StereoBuffer& mix, int rate)
{
    const std::vector<double> left = k_weighted_squares(mix.left, rate);
    const std::vector<double> right = k_weighted_squares(mix.right, rate);
    // Blocks of 400 ms every 100 ms, from running sums.
    std::vector<double> sums(left.size() + 1, 0.0);
    // The channels' energies are added, not averaged, so the same signal on both sides reads about
    // 3 dB louder than on one.
    for (size_t i = 0; i < left.size(); ++i) {
        sums[i + 1] = sums[i] + left[i] + right[i];
    }
    const auto block = static_cast<size_t>(0.4 * rate);
    const auto hop = static_cast<size_t>(0.1 * rate);
    std::vector<double> blocks;
    // At 48000 Hz a block is 19200 frames and the hop 4800, so neighbours share three quarters of
    // their frames. A mix shorter than one block yields no blocks and reads as silence.
    for (size_t start = 0; start + block <= left.size(); start += hop) {
        blocks.push_back((sums[start + block] - sums[start]) / static_cast<double>(block));
    }
    const auto gated_mean = [&](double threshold) {
        double sum = 0.0;
        size_t count = 0;
        for (const double z : blocks) {
            // The test for zero comes first because the logarithm of an empty block would be minus
            // infinity.
            if (z > 0.0 && lufs(z) > threshold) {
                sum += z;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absolute = gated_mean(-70.0);
    if (absolute <= 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    // The second gate sits 10 LU under the loudness of the first pass, so quiet passages do not
    // pull the result down. At least one block passes, since the loudest is no quieter than the
    // mean.
    return lufs(gated_mean(lufs(absolute) - 10.0));
}

double true_peak(const StereoBuffer& mix)
{
    // Four phases of a Hann-windowed sinc, 12 taps each.
    constexpr int PHASES = 4;
    constexpr int TAPS = 12;
    std::array<std::array<double, TAPS>, PHASES> kernel{};
    for (int p = 0; p < PHASES; ++p) {
        for (int t = 0; t < TAPS; ++t) {
            // Phase p peaks at tap 5 + p/4, so it estimates the signal p quarters of a sample
            // after s[i + 5].
            const double x = (t - TAPS / 2 + 1) - static_cast<double>(p) / PHASES;
            const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / (TAPS / 2));
            kernel[static_cast<size_t>(p)][static_cast<size_t>(t)] = sinc * window;
        }
    }
    double peak = 0.0;
    for (const std::vector<float>* channel : {&mix.left, &mix.right}) {
        const std::vector<float>& s = *channel;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, static_cast<double>(std::abs(s[i])));
            // The twelve taps must fit inside the channel; the last eleven positions count as
            // plain samples only.
            if (i + TAPS > s.size()) {
                continue;
            }
            // Phase 0 would just return a sample, which the check above already covers.
            for (size_t p = 1; p < PHASES; ++p) {
                double value = 0.0;
                for (size_t t = 0; t < TAPS; ++t) {
                    value += kernel[p][t] * s[i + t];
                }
                peak = std::max(peak, std::abs(value));
            }
        }
    }
    return peak > 0.0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}
