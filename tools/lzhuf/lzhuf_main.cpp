// lzhuf c IN OUT        compresses IN into the raw payload stream OUT (no length header)
// lzhuf c --best IN OUT the same, smaller and slower: the setting for release packing
// lzhuf d IN OUT SIZE   decodes SIZE bytes of the stream IN into OUT with the installer's decoder
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/payload_decoder.h"
#include "kernel/host_files.h"
#include "lzhuf_encoder.h"

namespace {

constexpr int exit_usage = 2;

int usage() {
    std::fputs("usage: lzhuf c [--best] IN OUT\n       lzhuf d IN OUT SIZE\n", stderr);
    return exit_usage;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "lzhuf: %s\n", message.c_str());
    return EXIT_FAILURE;
}

std::optional<std::vector<std::uint8_t>> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A decimal byte count that fits a DWORD.
std::optional<DWORD> parse_size(const char* text) {
    if (*text < '0' || *text > '9') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return std::nullopt;
    return DWORD(value);
}

std::string describe(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Reads the input a piece at a time and writes the stream as it grows, so that a file of
// any size a payload may have takes little memory.
int compress(const std::string& in_path, const std::string& out_path, lzhuf::Options options) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(in_path, error);
    if (error) return fail("cannot read " + in_path + ": " + error.message());
    if (size > 0xFFFFFFFFull) return fail(in_path + " is larger than a payload can be");
    std::ifstream in(in_path, std::ios::binary);
    if (!in) return fail(describe("cannot read", in_path));
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    if (!out) return fail(describe("cannot write", out_path));
    lzhuf::StreamEncoder encoder(options, [&](std::span<const std::uint8_t> bytes) {
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    });
    std::vector<char> piece(std::size_t{1} << 16);
    while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0)
        encoder.write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(piece.data()),
                                                    static_cast<std::size_t>(in.gcount())));
    if (in.bad()) return fail(describe("cannot read", in_path));
    encoder.finish();
    out.close();
    if (!out) return fail(describe("cannot write", out_path));
    return EXIT_SUCCESS;
}

int decompress(const std::string& in_path, const std::string& out_path, const char* size_text) {
    std::optional<DWORD> size = parse_size(size_text);
    if (!size) return fail(std::string("SIZE must be a byte count below 2^32, not ") + size_text);
    auto stream = read_all(in_path);
    if (!stream) return fail(describe("cannot read", in_path));
    if (stream->size() > 0xFFFFFFFFull) return fail(in_path + " is larger than a payload can be");
    HANDLE file = winsim::kernel::open_host_output(out_path);
    if (file == INVALID_HANDLE_VALUE) return fail("cannot create " + out_path);
    DecodePayload(NULL, stream->data(), DWORD(stream->size()), *size, file, NULL);
    CloseHandle(file);

    PayloadCheck check;
    GetPayloadCheck(&check);
    int result = EXIT_SUCCESS;
    if (check.OutputStored != *size) {
        result = fail("wrote only " + std::to_string(check.OutputStored) + " of " +
                      std::to_string(*size) + " bytes to " + out_path);
    }
    if (check.InputMissing > 0) {
        result = fail(in_path + ": the stream ran out " + std::to_string(check.InputMissing) +
                      " bytes before the output was complete; missing bits decoded as zeros");
    }
    if (check.InputLeftOver > 0) {
        result = fail(in_path + ": " + std::to_string(check.InputLeftOver) +
                      " bytes left over after the last code");
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "c") == 0) return compress(argv[2], argv[3], {});
    if (argc == 5 && std::strcmp(argv[1], "c") == 0 && std::strcmp(argv[2], "--best") == 0)
        return compress(argv[3], argv[4], {lzhuf::Setting::best});
    if (argc == 5 && std::strcmp(argv[1], "d") == 0) return decompress(argv[2], argv[3], argv[4]);
    return usage();
}
