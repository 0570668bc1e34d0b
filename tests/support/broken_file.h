#pragma once
// A file of the game broken as a modder's mistake or a hostile download breaks it: cut to a
// third of its bytes, or replaced by 4 KB of random ones, the same on every run.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace broken_file {

enum class Break { Third, Random };

inline std::string Broken(std::string bytes, Break how) {
    if (how == Break::Third) {
        bytes.resize(bytes.size() / 3);
        return bytes;
    }
    std::mt19937 random(55);
    bytes.assign(4096, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// The bytes of a file below the source tree's data/ ("levels/ubergold.lua"), broken.
inline std::string BrokenGameFile(const std::string& below, Break how) {
    std::ifstream in(std::filesystem::path(GORVANE_SOURCE_DIR) / "data" / below, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Broken(std::move(bytes), how);
}

inline const char* Name(Break how) {
    return how == Break::Third ? "cut to a third" : "4 KB of random bytes";
}

} // namespace broken_file
