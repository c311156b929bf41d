#include "lzma_encoder.h"

#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/lzma_stream.h"
#include "core/x86_branch_filter.h"
#include "x86_branch_filter.h"

namespace lzma_pack {

namespace {

constexpr std::uint32_t dictionary_minimum = 4096;  // the smallest window the format knows
constexpr std::size_t piece = 1u << 20;              // bytes read, compressed or decoded at a time
constexpr std::size_t operand_carry = 4;             // an operand may run past a piece

std::string liblzma_error(const char* what, lzma_ret ret) {
    return std::string("liblzma ") + what + " failed (lzma_ret " + std::to_string(int(ret)) + ")";
}

std::vector<std::uint8_t> header_bytes(const Settings& settings, std::uint32_t dictionary_size, bool programs_filtered) {
    const unsigned properties =
        (settings.position_bits * 5 + settings.literal_position_bits) * 9 + settings.literal_context_bits;
    return {std::uint8_t(properties),          std::uint8_t(dictionary_size),
            std::uint8_t(dictionary_size >> 8), std::uint8_t(dictionary_size >> 16),
            std::uint8_t(dictionary_size >> 24), std::uint8_t(programs_filtered ? 1 : 0)};
}

struct TemporaryFile {
    std::FILE* file = std::tmpfile();
    ~TemporaryFile() {
        if (file) std::fclose(file);
    }
};

using Output = std::function<void(std::span<const std::uint8_t>)>;

// liblzma's raw LZMA1 encoder at a preset, with the window and properties given and no end
// mark (the installer knows each file's size).
class StreamWriter {
public:
    StreamWriter(std::uint32_t preset, const Settings& settings, std::uint32_t dictionary_size, Output out)
        : out_(std::move(out)) {
        lzma_options_lzma options;
        if (lzma_lzma_preset(&options, preset)) throw EncodeError("liblzma has no preset " + std::to_string(preset));
        options.dict_size = dictionary_size;
        options.lc = settings.literal_context_bits;
        options.lp = settings.literal_position_bits;
        options.pb = settings.position_bits;
        options.ext_flags = 0;
        lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        const lzma_ret ret = lzma_raw_encoder(&stream_, filters);
        if (ret != LZMA_OK) throw EncodeError(liblzma_error("raw encoder set-up", ret));
    }
    ~StreamWriter() { lzma_end(&stream_); }
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    // liblzma takes a call that gives it nothing for a fault once it comes twice.
    void write(std::span<const std::uint8_t> bytes) {
        if (!bytes.empty()) code(bytes, LZMA_RUN);
    }
    void finish() { code({}, LZMA_FINISH); }

private:
    void code(std::span<const std::uint8_t> bytes, lzma_action action) {
        stream_.next_in = bytes.data();
        stream_.avail_in = bytes.size();
        for (;;) {
            stream_.next_out = buffer_.data();
            stream_.avail_out = buffer_.size();
            const lzma_ret ret = lzma_code(&stream_, action);
            if (ret != LZMA_OK && ret != LZMA_STREAM_END) throw EncodeError(liblzma_error("encoding", ret));
            out_(std::span(buffer_.data(), buffer_.size() - stream_.avail_out));
            if (action == LZMA_FINISH ? ret == LZMA_STREAM_END : stream_.avail_in == 0 && stream_.avail_out != 0) return;
        }
    }

    Output out_;
    lzma_stream stream_ = LZMA_STREAM_INIT;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(piece);
};

// One file's bytes on their way through the branch filter: it decides from the first two
// bytes whether the file is a program, and holds back the last four bytes of each piece until
// the next shows whether they start an operand. `restore` undoes the filter instead.
class FilterPass {
public:
    FilterPass(bool filter_programs, bool restore) : enabled_(filter_programs), restore_(restore) {}

    // The room for the next bytes, after those held back.
    std::span<std::uint8_t> room(std::size_t wanted) {
        buffer_.resize(held_ + wanted);
        return std::span(buffer_).subspan(held_);
    }

    // `added` bytes were put into the room; answers the bytes that are final now. At the
    // file's end everything is.
    std::span<const std::uint8_t> take(std::size_t added, bool file_end) {
        const std::size_t fill = held_ + added;
        if (!decided_ && (fill >= 2 || file_end)) {
            program_ = enabled_ && is_program(std::span(buffer_.data(), fill));
            decided_ = true;
        }
        std::size_t final_bytes = fill;
        if (program_) {
            next_ = restore_ ? RestoreBranchTargets(buffer_.data(), DWORD(next_), DWORD(fill), DWORD(offset_))
                             : apply_branch_filter(std::span(buffer_.data(), fill), next_, offset_);
            if (!file_end) final_bytes = std::min(fill, next_);
        } else if (!decided_) {
            final_bytes = 0;
        }
        // The bytes held back move to the front when the next room is asked for.
        pending_ = final_bytes;
        held_ = fill;
        return std::span(buffer_.data(), final_bytes);
    }

    // Drops the bytes `take` answered, keeping the rest for the next piece.
    void advance() {
        // A buffer that never held a byte has no storage, and memmove may not be given none.
        if (held_ > pending_) std::memmove(buffer_.data(), buffer_.data() + pending_, held_ - pending_);
        held_ -= pending_;
        offset_ += pending_;
        next_ = next_ > pending_ ? next_ - pending_ : 0;
        pending_ = 0;
    }

private:
    bool enabled_, restore_;
    bool decided_ = false, program_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t held_ = 0;     // bytes in the buffer
    std::size_t pending_ = 0;  // of them, the ones `take` answered
    std::size_t next_ = 0;     // the filter's next index
    std::uint64_t offset_ = 0; // the file offset of buffer_[0]
};

// The strongest: liblzma's preset 9 with its extreme search.
constexpr std::uint32_t strongest_preset = 9 | LZMA_PRESET_EXTREME;
// The branch filter's trial: fast, and on these inputs it ranks filtered and plain as the
// strongest preset does.
constexpr std::uint32_t trial_preset = 1;
constexpr std::uint32_t trial_window = 1u << 20;  // the preset's own

// Whether the programs among the files come out smaller through the branch filter, in a fast
// trial compression of the programs alone, each way.
bool branch_filter_pays(const std::vector<std::uint64_t>& sizes, const OpenFile& open, const Settings& settings) {
    std::uint64_t plain = 0, filtered = 0;
    StreamWriter plain_writer(trial_preset, settings, trial_window,
                              [&](std::span<const std::uint8_t> bytes) { plain += bytes.size(); });
    StreamWriter filtered_writer(trial_preset, settings, trial_window,
                                 [&](std::span<const std::uint8_t> bytes) { filtered += bytes.size(); });
    bool any_program = false;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] < 2) continue;
        FileReader read = open(i);
        FilterPass filter(true, false);
        for (bool end = false, first = true; !end; first = false) {
            // Two bytes first: they say whether the file is a program at all.
            std::span<std::uint8_t> room = filter.room(first ? 2 : piece);
            const std::size_t got = std::min(read(room), room.size());
            end = got == 0;
            if (first && !is_program(room.subspan(0, got))) break;
            any_program = true;
            plain_writer.write(room.subspan(0, got));
            filtered_writer.write(filter.take(got, end));
            filter.advance();
        }
    }
    plain_writer.finish();
    filtered_writer.finish();
    return any_program && filtered < plain;
}

// Pass one: the files through the filter into liblzma; answers each file's CRC-64.
std::vector<std::uint64_t> compress_files(const std::vector<std::uint64_t>& sizes, const OpenFile& open,
                                          const Settings& settings, std::uint32_t dictionary_size,
                                          bool programs_filtered, std::FILE* out, const Progress& progress) {
    StreamWriter writer(strongest_preset, settings, dictionary_size, [out](std::span<const std::uint8_t> bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            throw EncodeError("cannot write the stream to a temporary file");
    });
    std::vector<std::uint64_t> checks;
    std::uint64_t total_read = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        FileReader read = open(i);
        FilterPass filter(programs_filtered, false);
        std::uint64_t check = 0, done = 0;
        for (bool end = false; !end;) {
            std::span<std::uint8_t> room = filter.room(piece);
            const std::size_t got = std::min(read(room), room.size());
            done += got;
            end = got == 0;
            if (done > sizes[i]) throw EncodeError("file " + std::to_string(i) + " grew while it was packed");
            if (end && done != sizes[i]) throw EncodeError("file " + std::to_string(i) + " shrank while it was packed");
            check = lzma_crc64(room.data(), got, check);
            writer.write(filter.take(got, end));
            filter.advance();
            total_read += got;
            if (progress && got) progress(total_read);
        }
        checks.push_back(check);
    }
    writer.finish();
    return checks;
}

// The stream as the installer's decoder reads it: a buffer over the temporary file that is
// kept full enough for the next decoding never to run out of input mid-way.
class StreamReader {
public:
    explicit StreamReader(std::FILE* in) : in_(in) {}

    // At least `wanted` bytes ahead, or all that are left.
    std::span<const std::uint8_t> ahead(std::size_t wanted) {
        if (buffer_.size() - position_ < wanted && !at_end_) {
            buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(position_));
            position_ = 0;
            const std::size_t had = buffer_.size();
            buffer_.resize(had + std::max(wanted, piece));
            const std::size_t got = std::fread(buffer_.data() + had, 1, buffer_.size() - had, in_);
            if (std::ferror(in_)) throw EncodeError("cannot read the stream back from its temporary file");
            buffer_.resize(had + got);
            at_end_ = got == 0 || std::feof(in_);
        }
        return std::span(buffer_).subspan(position_);
    }
    void skip(std::size_t count) { position_ += count; }
    bool empty() { return ahead(1).empty(); }

private:
    std::FILE* in_;
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
    bool at_end_ = false;
};

// Pass two: decodes the stream file by file with the installer's own decoding, hands each
// file the bytes its decoding read, and checks that it gives the file back.
std::vector<std::uint64_t> split_by_file(const std::vector<std::uint8_t>& header, std::FILE* in,
                                         const std::vector<std::uint64_t>& sizes,
                                         const std::vector<std::uint64_t>& checks, const WritePart& write) {
    LzmaHeader parsed;
    if (!ReadLzmaHeader(header.data(), DWORD(header.size()), &parsed))
        throw EncodeError("the stream's header is one the installer refuses");
    std::vector<std::uint8_t> window(LzmaWindowSize(&parsed));
    StartLzmaStream(&parsed, window.data());
    StreamReader stream(in);
    std::vector<std::uint64_t> part_sizes(sizes.size(), 0);
    if (!sizes.empty()) {
        write(0, header);
        part_sizes[0] = header.size();
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        FilterPass restore(parsed.ProgramsFiltered, true);
        std::uint64_t check = 0;
        std::uint64_t left = sizes[i];
        // The first file reads the range decoder's opening even when it is empty.
        for (bool first = true; first || left > 0; first = false) {
            const std::size_t count = std::size_t(std::min<std::uint64_t>(left, piece));
            // A byte of output costs at most some 9 bits of input, 5 bytes open the stream.
            const std::span<const std::uint8_t> input = stream.ahead(2 * count + 64);
            FeedLzmaInput(input.data(), DWORD(input.size()));
            std::span<std::uint8_t> room = restore.room(count);
            if (DecodeLzmaBytes(room.data(), DWORD(count)) != LZMA_DONE)
                throw EncodeError("the installer's decoder fails on the stream at file " + std::to_string(i));
            const std::size_t used = input.size() - LzmaInputLeft();
            write(i, input.subspan(0, used));
            part_sizes[i] += used;
            stream.skip(used);
            left -= count;
            const std::span<const std::uint8_t> final_bytes = restore.take(count, left == 0);
            check = lzma_crc64(final_bytes.data(), final_bytes.size(), check);
            restore.advance();
        }
        if (check != checks[i])
            throw EncodeError("the installer's decoder gives file " + std::to_string(i) + " back changed");
    }
    if (!stream.empty() || !LzmaStreamMayEnd())
        throw EncodeError("the stream does not end where the installer's decoder finishes the last file");
    return part_sizes;
}

}  // namespace

SolidResult encode_solid(const std::vector<std::uint64_t>& sizes, const OpenFile& open, const WritePart& write,
                         const Settings& settings, const Progress& progress) {
    std::uint64_t total = 0;
    for (std::uint64_t size : sizes) total += size;
    SolidResult result;
    result.dictionary_size =
        std::uint32_t(std::clamp<std::uint64_t>(total, dictionary_minimum, settings.dictionary_limit));
    result.programs_filtered = settings.branch_filter == BranchFilter::always ||
                               (settings.branch_filter == BranchFilter::when_it_pays &&
                                branch_filter_pays(sizes, open, settings));
    TemporaryFile temporary;
    if (!temporary.file) throw EncodeError("cannot create a temporary file for the stream");
    const std::vector<std::uint64_t> checks = compress_files(sizes, open, settings, result.dictionary_size,
                                                             result.programs_filtered, temporary.file, progress);
    std::rewind(temporary.file);
    result.part_sizes = split_by_file(header_bytes(settings, result.dictionary_size, result.programs_filtered),
                                      temporary.file, sizes, checks, write);
    return result;
}

SolidStream encode_solid(const std::vector<std::span<const std::uint8_t>>& files, const Settings& settings) {
    std::vector<std::uint64_t> sizes;
    for (const auto& file : files) sizes.push_back(file.size());
    SolidStream solid;
    solid.parts.resize(files.size());
    auto open = [&](std::size_t index) -> FileReader {
        return [file = files[index], done = std::size_t(0)](std::span<std::uint8_t> room) mutable {
            const std::size_t count = std::min(room.size(), file.size() - done);
            if (count != 0) std::memcpy(room.data(), file.data() + done, count);
            done += count;
            return count;
        };
    };
    auto write = [&](std::size_t index, std::span<const std::uint8_t> bytes) {
        solid.parts[index].insert(solid.parts[index].end(), bytes.begin(), bytes.end());
    };
    const SolidResult result = encode_solid(sizes, open, write, settings);
    solid.dictionary_size = result.dictionary_size;
    solid.programs_filtered = result.programs_filtered;
    return solid;
}

}  // namespace lzma_pack
