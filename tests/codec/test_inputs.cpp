#include "test_inputs.h"

#include <fstream>
#include <iterator>
#include <random>

namespace codec_test {

Bytes random_bytes(std::size_t length, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(length);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

Bytes english_text(std::size_t length, std::uint32_t seed) {
    static const char* const words[] = {
        "the", "drive", "tidy", "files", "folder", "sweep", "of", "and", "to", "a", "your",
        "program", "install", "disk", "space", "clean", "temporary", "is", "in", "with",
        "setup", "choose", "Continue", "licence", "agreement", "registry", "shortcut", "menu"};
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < length) {
        text += words[rng() % std::size(words)];
        unsigned r = rng() % 16;
        text += r == 0 ? ".\r\n" : r == 1 ? ", " : " ";
    }
    text.resize(length);
    return Bytes(text.begin(), text.end());
}

Bytes binary_records(std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t id = static_cast<std::uint32_t>(i * 7 + 1000);
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(id >> (8 * k)));
        std::uint32_t value = rng() % 5000;
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
        static const char* const names[] = {"alpha", "bravo", "charlie", "delta", "echo", "fox"};
        std::string name = names[rng() % 6];
        name.resize(12, '\0');
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(static_cast<std::uint8_t>(rng() % 256));
        out.push_back(static_cast<std::uint8_t>(i & 0xFF));
    }
    return out;
}

Bytes run_of(std::uint8_t byte, std::size_t length) { return Bytes(length, byte); }

namespace {

// Runs of one byte each, from 1 to 300 long.
Bytes runs(std::size_t length, std::mt19937& rng) {
    Bytes out;
    while (out.size() < length) out.insert(out.end(), 1 + rng() % 300, static_cast<std::uint8_t>(rng()));
    out.resize(length);
    return out;
}

Bytes slice_of(const Bytes& whole, std::size_t length, std::mt19937& rng) {
    if (whole.size() <= length) return whole;
    std::size_t from = rng() % (whole.size() - length);
    return Bytes(whole.begin() + std::ptrdiff_t(from), whole.begin() + std::ptrdiff_t(from + length));
}

}  // namespace

Bytes mixed_input(std::size_t length, const std::vector<Bytes>& executables, std::uint32_t seed) {
    constexpr std::size_t chunk = 64 * 1024;
    std::mt19937 rng(seed);
    Bytes out;
    for (unsigned kind = 0; out.size() < length; kind = (kind + 1) % 5) {
        Bytes part;
        switch (kind) {
        case 0: part = english_text(chunk, rng()); break;
        case 1: part = binary_records(chunk / 22, rng()); break;
        case 2:
            if (executables.empty()) continue;
            part = slice_of(executables[rng() % executables.size()], chunk, rng);
            break;
        case 3: part = random_bytes(chunk, rng()); break;
        case 4: part = runs(chunk, rng); break;
        }
        out.insert(out.end(), part.begin(), part.end());
    }
    out.resize(length);
    return out;
}

std::optional<Bytes> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::filesystem::path> vector_folder() {
    std::filesystem::path folder = std::filesystem::path(TARROWIN_SHARED_DIR) / "vectors" / "lzhuf";
    if (!std::filesystem::is_directory(folder)) return std::nullopt;
    return folder;
}

}  // namespace codec_test
