#include "lzma_encoder.h"

#include <lzma.h>

#include <algorithm>
#include <string>

#include "core/lzma_stream.h"
#include "core/x86_branch_filter.h"
#include "x86_branch_filter.h"

namespace lzma_pack {

namespace {

// The smallest window the format knows.
constexpr std::uint32_t dictionary_minimum = 4096;

std::string liblzma_error(const char* what, lzma_ret ret) {
    return std::string("liblzma ") + what + " failed (lzma_ret " + std::to_string(int(ret)) + ")";
}

// The files one after the other, the programs among them filtered.
std::vector<std::uint8_t> join_files(const std::vector<std::span<const std::uint8_t>>& files, bool filter_programs) {
    std::size_t total = 0;
    for (const auto& file : files) total += file.size();
    std::vector<std::uint8_t> joined;
    joined.reserve(total);
    for (const auto& file : files) {
        const std::size_t start = joined.size();
        joined.insert(joined.end(), file.begin(), file.end());
        if (filter_programs && is_program(file)) apply_branch_filter(std::span(joined).subspan(start, file.size()));
    }
    return joined;
}

// liblzma's raw LZMA1 at its strongest preset, with the window and properties given and no
// end mark: the installer knows each file's size.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> input, const Settings& settings,
                                   std::uint32_t dictionary_size) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 9 | LZMA_PRESET_EXTREME)) throw EncodeError("liblzma has no preset 9e");
    options.dict_size = dictionary_size;
    options.lc = settings.literal_context_bits;
    options.lp = settings.literal_position_bits;
    options.pb = settings.position_bits;
    options.ext_flags = 0;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_encoder(&stream, filters);
    if (ret != LZMA_OK) throw EncodeError(liblzma_error("raw encoder set-up", ret));

    std::vector<std::uint8_t> output(input.size() / 4 + 4096);
    stream.next_in = input.data();
    stream.avail_in = input.size();
    stream.next_out = output.data();
    stream.avail_out = output.size();
    for (;;) {
        ret = lzma_code(&stream, LZMA_FINISH);
        if (ret == LZMA_STREAM_END) break;
        if (ret != LZMA_OK) {
            lzma_end(&stream);
            throw EncodeError(liblzma_error("encoding", ret));
        }
        if (stream.avail_out == 0) {
            const std::size_t used = output.size();
            output.resize(used * 2);
            stream.next_out = output.data() + used;
            stream.avail_out = output.size() - used;
        }
    }
    output.resize(stream.total_out);
    lzma_end(&stream);
    return output;
}

std::vector<std::uint8_t> header_bytes(const Settings& settings, std::uint32_t dictionary_size) {
    const unsigned properties =
        (settings.position_bits * 5 + settings.literal_position_bits) * 9 + settings.literal_context_bits;
    return {std::uint8_t(properties),          std::uint8_t(dictionary_size),
            std::uint8_t(dictionary_size >> 8), std::uint8_t(dictionary_size >> 16),
            std::uint8_t(dictionary_size >> 24), std::uint8_t(settings.filter_programs ? 1 : 0)};
}

// Decodes the stream file by file with the installer's own decoding and cuts it where each
// file ends; every file must come back as it went in.
std::vector<std::vector<std::uint8_t>> split_by_file(const std::vector<std::uint8_t>& stream,
                                                     const std::vector<std::span<const std::uint8_t>>& files) {
    LzmaHeader header;
    if (!ReadLzmaHeader(stream.data(), DWORD(stream.size()), &header))
        throw EncodeError("the stream's header is one the installer refuses");
    std::vector<std::uint8_t> window(LzmaWindowSize(&header));
    StartLzmaStream(&header, window.data());
    std::vector<std::vector<std::uint8_t>> parts;
    std::size_t start = 0;
    std::size_t position = LZMA_HEADER_SIZE;
    std::vector<std::uint8_t> decoded;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::size_t available = stream.size() - position;
        FeedLzmaInput(stream.data() + position, DWORD(available));
        decoded.resize(files[i].size());
        if (DecodeLzmaBytes(decoded.data(), DWORD(decoded.size())) != LZMA_DONE)
            throw EncodeError("the installer's decoder fails on the stream at file " + std::to_string(i));
        if (header.ProgramsFiltered && is_program(decoded))
            RestoreBranchTargets(decoded.data(), 0, DWORD(decoded.size()), 0);
        if (!std::equal(decoded.begin(), decoded.end(), files[i].begin(), files[i].end()))
            throw EncodeError("the installer's decoder gives file " + std::to_string(i) + " back changed");
        position += available - LzmaInputLeft();
        parts.emplace_back(stream.begin() + std::ptrdiff_t(start), stream.begin() + std::ptrdiff_t(position));
        start = position;
    }
    if (position != stream.size() || !LzmaStreamMayEnd())
        throw EncodeError("the stream does not end where the installer's decoder finishes the last file");
    return parts;
}

}  // namespace

SolidStream encode_solid(const std::vector<std::span<const std::uint8_t>>& files, const Settings& settings) {
    std::uint64_t total = 0;
    for (const auto& file : files) total += file.size();
    SolidStream solid;
    solid.dictionary_size =
        std::uint32_t(std::clamp<std::uint64_t>(total, dictionary_minimum, settings.dictionary_limit));
    const std::vector<std::uint8_t> joined = join_files(files, settings.filter_programs);
    std::vector<std::uint8_t> stream = header_bytes(settings, solid.dictionary_size);
    const std::vector<std::uint8_t> body = compress(joined, settings, solid.dictionary_size);
    stream.insert(stream.end(), body.begin(), body.end());
    solid.parts = split_by_file(stream, files);
    return solid;
}

}  // namespace lzma_pack
