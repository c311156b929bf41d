#include "liblzma_reference.h"

#include <lzma.h>

#include <stdexcept>
#include <string>

namespace codec_test {

namespace {

lzma_options_lzma options_for(const LzmaSettings& settings) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, settings.preset)) throw std::runtime_error("no such liblzma preset");
    options.lc = settings.lc;
    options.lp = settings.lp;
    options.pb = settings.pb;
    options.dict_size = settings.dictionary;
    if (!settings.preset_dictionary.empty()) {
        options.preset_dict = settings.preset_dictionary.data();
        options.preset_dict_size = std::uint32_t(settings.preset_dictionary.size());
    }
    return options;
}

// Runs the coder over all of the input with LZMA_FINISH; the output grows as needed unless
// `limit` caps it.
lzma_ret run(lzma_stream& stream, std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
             std::size_t limit) {
    stream.next_in = input.data();
    stream.avail_in = input.size();
    output.resize(limit ? limit : input.size() + 1024);
    stream.next_out = output.data();
    stream.avail_out = output.size();
    lzma_ret ret;
    for (;;) {
        ret = lzma_code(&stream, LZMA_FINISH);
        if (ret != LZMA_OK) break;
        if (stream.avail_out == 0) {
            if (limit) break;
            const std::size_t used = output.size();
            output.resize(used * 2);
            stream.next_out = output.data() + used;
            stream.avail_out = output.size() - used;
        }
    }
    output.resize(stream.total_out);
    return ret;
}

}  // namespace

std::vector<std::uint8_t> liblzma_encode(std::span<const std::uint8_t> input, const LzmaSettings& settings) {
    lzma_options_lzma options = options_for(settings);
    options.ext_flags = settings.end_mark ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) throw std::runtime_error("liblzma refused the settings");
    std::vector<std::uint8_t> output;
    const lzma_ret ret = run(stream, input, output, 0);
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("liblzma failed to encode: " + std::to_string(int(ret)));
    return output;
}

LiblzmaDecoding liblzma_decode(std::span<const std::uint8_t> stream, const LzmaSettings& settings, std::uint64_t size) {
    lzma_options_lzma options = options_for(settings);
    options.ext_flags = 0;
    lzma_set_ext_size(options, size);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream coder = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&coder, filters) != LZMA_OK) throw std::runtime_error("liblzma refused the settings");
    LiblzmaDecoding result;
    // One byte of room beyond the size, so that a decoder that would go on is seen to.
    const lzma_ret ret = run(coder, stream, result.bytes, std::size_t(size) + 1);
    result.input_used = std::size_t(coder.total_in);
    result.ok = ret == LZMA_STREAM_END && result.bytes.size() == size;
    lzma_end(&coder);
    return result;
}

std::vector<std::uint8_t> lzma_header(const LzmaSettings& settings, bool programs_filtered) {
    const std::uint32_t d = settings.dictionary;
    return {std::uint8_t((settings.pb * 5 + settings.lp) * 9 + settings.lc),
            std::uint8_t(d), std::uint8_t(d >> 8), std::uint8_t(d >> 16), std::uint8_t(d >> 24),
            std::uint8_t(programs_filtered ? 1 : 0)};
}

StreamHeader read_stream_header(std::span<const std::uint8_t> header) {
    StreamHeader read;
    read.settings.lc = header[0] % 9;
    read.settings.lp = header[0] / 9 % 5;
    read.settings.pb = header[0] / 45;
    read.settings.dictionary = header[1] | (header[2] << 8) | (header[3] << 16) | (std::uint32_t(header[4]) << 24);
    read.programs_filtered = header[5] == 1;
    return read;
}

}  // namespace codec_test
