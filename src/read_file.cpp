/*
 * Loads whole files into memory: read_file sizes its buffer first and throws if the file does not
 * open, while read_file_if_present copies through stream iterators and returns nothing instead.
 */
#include "read_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

std::vector<char> read_file(std::string_view path)
{
    // Opening at the end lets tellg give the size, hence the seek back before reading.
    std::ifstream file(std::string(path), std::ios::binary | std::ios::ate);
    if (!file.is_open()) {
        throw std::runtime_error("Failed to open file! " + std::string(path));
    }
    const std::streamsize size = file.tellg();
    std::vector<char> bytes(static_cast<size_t>(size));
    file.seekg(0);
    file.read(bytes.data(), size);
    return bytes;
}

std::optional<std::vector<unsigned char>> read_file_if_present(std::string_view path)
{
    std::ifstream file{std::string(path), std::ios::binary};
    if (!file) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
