/*
 * Builds the complete file in memory: the sample count and total size are checked first, then a
 * 44-byte header and the samples are appended in file order to one byte vector. Both size fields
 * are worked out before anything is written, so nothing has to be patched afterwards.
 */
#include "wav_writer.h"

#include "base/byte_order.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

class LittleEndian {
public:
    void bytes(const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }

    void u16(std::uint16_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value & 0xff));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    void u32(std::uint32_t value)
    {
        out.resize(out.size() + 4);
        byte_order::write_le32(&out[out.size() - 4], value);
    }

    std::vector<std::uint8_t> out;
};

} // namespace

std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& interleaved, int channels, int sample_rate)
{
    // 4 + 24 + 8 bytes. The RIFF size leaves out its own tag and size field, which is why the
    // reserve below adds 8.
    constexpr std::uint32_t HEADER_BYTES = 36; // "WAVE", the "fmt " chunk and the "data" chunk header
    const std::uint64_t data_bytes = interleaved.size() * sizeof(std::int16_t);
    // A stereo list of odd length would end in half a frame. The size is compared in 64 bits,
    // before the casts below narrow it.
    if (channels <= 0 || sample_rate <= 0 || interleaved.size() % static_cast<std::size_t>(channels) != 0 ||
        data_bytes + HEADER_BYTES > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("the samples do not form a valid WAV file");
    }
    const auto block_align = static_cast<std::uint16_t>(channels * sizeof(std::int16_t));

    LittleEndian file;
    file.out.reserve(HEADER_BYTES + 8 + data_bytes);
    file.bytes("RIFF");
    file.u32(static_cast<std::uint32_t>(HEADER_BYTES + data_bytes));
    file.bytes("WAVE");
    file.bytes("fmt ");
    file.u32(16);
    file.u16(1); // integer PCM
    file.u16(static_cast<std::uint16_t>(channels));
    file.u32(static_cast<std::uint32_t>(sample_rate));
    // Bytes per second: 44100 Hz in stereo has 4-byte frames, so 176400.
    file.u32(static_cast<std::uint32_t>(sample_rate) * block_align);
    file.u16(block_align);
    file.u16(16);
    file.bytes("data");
    file.u32(static_cast<std::uint32_t>(data_bytes));
    for (const std::int16_t sample : interleaved) {
        file.u16(static_cast<std::uint16_t>(sample));
    }

    return file.out;
}
