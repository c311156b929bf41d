#include "lzma_encoder.h"

#include <lzma.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/lzma_stream.h"
#include "core/x86_branch_filter.h"
#include "x86_branch_filter.h"

namespace lzma_pack {

namespace {

constexpr std::uint32_t dictionary_minimum = 4096;  // the smallest window the format knows
constexpr std::size_t piece = 1u << 20;              // bytes read or compressed at a time
// Bytes of a file decoded at a time by the check: small, so that it follows the encoding
// closely and has little left to do when the encoding ends.
constexpr std::size_t check_piece = 64u << 10;

std::string liblzma_error(const char* what, lzma_ret ret) {
    return std::string("liblzma ") + what + " failed (lzma_ret " + std::to_string(int(ret)) + ")";
}

std::vector<std::uint8_t> header_bytes(const StreamOptions& stream, std::uint32_t dictionary_size, bool programs_filtered) {
    const unsigned properties =
        (stream.position_bits * 5 + stream.literal_position_bits) * 9 + stream.literal_context_bits;
    return {std::uint8_t(properties),          std::uint8_t(dictionary_size),
            std::uint8_t(dictionary_size >> 8), std::uint8_t(dictionary_size >> 16),
            std::uint8_t(dictionary_size >> 24), std::uint8_t(programs_filtered ? 1 : 0)};
}

using Output = std::function<void(std::span<const std::uint8_t>)>;

// The encoding stopped before its end: the other thread failed, or the trial overturned the
// guess the encoding went on.
struct EncodingStopped {};

// How liblzma searches: the stream's search, with its nice length and depth from the stream's
// options, and the trial's.
struct Search {
    lzma_mode mode;
    lzma_match_finder match_finder;
    std::uint32_t nice_length;
    std::uint32_t depth;
};

// The stream: liblzma's normal mode (its cheapest-path parse) over a binary-tree match finder
// on four-byte hashes, which finds the longest matches at every position. A hash chain (hc4)
// came out larger and slower on the programs: 4,822,723 bytes in 15.0 s against 4,759,133 in
// 10.4 s at nice length 64.
Search stream_search(const StreamOptions& stream) {
    return {LZMA_MODE_NORMAL, LZMA_MF_BT4, stream.nice_length, stream.depth};
}
// The branch filter's trial: the search of liblzma's preset 0 (its fast mode, a hash chain on
// three-byte hashes, 128-byte nice length, 4 steps) in a 1 MiB window, on the programs' first
// 8 MiB. On the bench programs that ranks the two as preset 1 on all 25.6 MB does (2,407,280
// bytes filtered against 2,429,392 plain; 5,949,042 against 5,975,677), in 1.3 s of CPU
// instead of 5.3 s.
constexpr Search trial_search = {LZMA_MODE_FAST, LZMA_MF_HC3, 128, 4};
constexpr std::uint32_t trial_window = 1u << 20;
constexpr std::uint64_t trial_budget = 8u << 20;

// liblzma's raw LZMA1 encoder with the window and properties given and no end mark (the
// installer knows each file's size).
class StreamWriter {
public:
    StreamWriter(const Search& search, const StreamOptions& stream, std::uint32_t dictionary_size, Output out)
        : out_(std::move(out)) {
        lzma_options_lzma options;
        if (lzma_lzma_preset(&options, 6)) throw EncodeError("liblzma has no preset 6");
        options.mode = search.mode;
        options.mf = search.match_finder;
        options.nice_len = search.nice_length;
        options.depth = search.depth;
        options.dict_size = dictionary_size;
        options.lc = stream.literal_context_bits;
        options.lp = stream.literal_position_bits;
        options.pb = stream.position_bits;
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
            if (stream_.avail_out != buffer_.size()) out_(std::span(buffer_.data(), buffer_.size() - stream_.avail_out));
            if (action == LZMA_FINISH ? ret == LZMA_STREAM_END : stream_.avail_in == 0 && stream_.avail_out != 0) return;
        }
    }

    Output out_;
    lzma_stream stream_ = LZMA_STREAM_INIT;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(piece);
};

// Whether a file found to be a program goes through the branch filter.
using ProgramChoice = std::function<bool()>;

// One file's bytes on their way through the branch filter: it decides from the first two
// bytes whether the file is a program (and then asks whether to filter it), and holds back
// the last four bytes of each piece until the next shows whether they start an operand.
// `restore` undoes the filter instead.
class FilterPass {
public:
    FilterPass(ProgramChoice filter_program, bool restore) : filter_program_(std::move(filter_program)), restore_(restore) {}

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
            filtering_ = is_program(std::span(buffer_.data(), fill)) && filter_program_();
            decided_ = true;
        }
        std::size_t final_bytes = fill;
        if (filtering_) {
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
    ProgramChoice filter_program_;
    bool restore_;
    bool decided_ = false, filtering_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t held_ = 0;     // bytes in the buffer
    std::size_t pending_ = 0;  // of them, the ones `take` answered
    std::size_t next_ = 0;     // the filter's next index
    std::uint64_t offset_ = 0; // the file offset of buffer_[0]
};

// Whether the programs among the files come out smaller through the branch filter, in a fast
// trial compression of the programs alone (up to the budget), each way. Gives up when `stop`
// is set.
bool branch_filter_pays(const std::vector<std::uint64_t>& sizes, const OpenFile& open, const Settings& settings,
                        const std::atomic<bool>& stop) {
    std::uint64_t plain = 0, filtered = 0;
    StreamWriter plain_writer(trial_search, *settings.stream, trial_window,
                              [&](std::span<const std::uint8_t> bytes) { plain += bytes.size(); });
    StreamWriter filtered_writer(trial_search, *settings.stream, trial_window,
                                 [&](std::span<const std::uint8_t> bytes) { filtered += bytes.size(); });
    bool any_program = false;
    std::uint64_t left = trial_budget;
    for (std::size_t i = 0; i < sizes.size() && left > 0; ++i) {
        if (sizes[i] < 2) continue;
        FileReader read = open(i);
        FilterPass filter([] { return true; }, false);
        for (bool end = false, first = true; !end; first = false) {
            if (stop) throw EncodingStopped();
            // Two bytes first: they say whether the file is a program at all.
            std::span<std::uint8_t> room = filter.room(std::size_t(std::min<std::uint64_t>(first ? 2 : piece, left)));
            const std::size_t got = std::min(read(room), room.size());
            left -= got;
            end = got == 0 || left == 0;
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

// The branch filter's choice as the encoding and the trial share it: the trial's answer or,
// until it comes, the guess that the filter pays, which the encoding goes on meanwhile (real
// programs almost always gain by it).
class FilterChoice {
public:
    explicit FilterChoice(std::optional<bool> known) : known_(known) {}

    // Asked by the encoding at each program.
    bool filter_program() {
        std::lock_guard lock(mutex_);
        if (known_) return *known_;
        guessed_ = true;
        return true;
    }

    // The trial's answer. False when the encoding already filtered a program on the guess
    // that this overturns: its stream is wrong.
    bool settle(bool filter) {
        std::lock_guard lock(mutex_);
        known_ = filter;
        return filter || !guessed_;
    }

private:
    std::mutex mutex_;
    std::optional<bool> known_;
    bool guessed_ = false;
};

// Pass one: the files through the filter into liblzma, the stream to `out`; answers each
// file's CRC-64. Stops when `stop` is set.
std::vector<std::uint64_t> compress_files(const std::vector<std::uint64_t>& sizes, const OpenFile& open,
                                          const Settings& settings, std::uint32_t dictionary_size,
                                          FilterChoice& choice, const Output& out, const Progress& progress,
                                          const std::atomic<bool>& stop) {
    StreamWriter writer(stream_search(*settings.stream), *settings.stream, dictionary_size, out);
    std::vector<std::uint64_t> checks;
    std::uint64_t total_read = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        FileReader read = open(i);
        FilterPass filter([&choice] { return choice.filter_program(); }, false);
        std::uint64_t check = 0, done = 0;
        for (bool end = false; !end;) {
            if (stop) throw EncodingStopped();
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
            if (progress && got) progress(i, total_read);
        }
        checks.push_back(check);
    }
    writer.finish();
    return checks;
}

// Pass two, as the stream grows: decodes it file by file with the installer's own decoding,
// hands each file the bytes its decoding read, and keeps the CRC-64 of what it gave back.
class StreamCheck {
public:
    StreamCheck(const std::vector<std::uint8_t>& header, const std::vector<std::uint64_t>& sizes, const WritePart& write)
        : sizes_(sizes), write_(write), part_sizes_(sizes.size(), 0), checks_(sizes.size(), 0) {
        LzmaHeader parsed;
        if (!ReadLzmaHeader(header.data(), DWORD(header.size()), &parsed))
            throw EncodeError("the stream's header is one the installer refuses");
        filtered_ = parsed.ProgramsFiltered;
        window_.resize(LzmaWindowSize(&parsed));
        StartLzmaStream(&parsed, window_.data());
        if (!sizes_.empty()) {
            write_(0, header);
            part_sizes_[0] = header.size();
        }
        start_file();
    }

    // The stream's next bytes: decodes as far as they surely reach.
    void add(std::span<const std::uint8_t> bytes) {
        input_.insert(input_.end(), bytes.begin(), bytes.end());
        while (step(false)) {
        }
    }

    // The stream is whole: decodes the rest, which must end with the last file.
    void finish() {
        while (step(true)) {
        }
        if (position_ != input_.size() || !LzmaStreamMayEnd())
            throw EncodeError("the stream does not end where the installer's decoder finishes the last file");
    }

    const std::vector<std::uint64_t>& part_sizes() const { return part_sizes_; }
    const std::vector<std::uint64_t>& checks() const { return checks_; }

private:
    void start_file() {
        if (file_ == sizes_.size()) return;
        left_ = sizes_[file_];
        check_ = 0;
        restore_.emplace([filtered = filtered_] { return filtered; }, true);
    }

    // Decodes the next piece of the current file when the input surely holds it or the stream
    // is whole; false when there is nothing to do for now. An empty file takes a step too: the
    // first one reads the range decoder's opening.
    bool step(bool whole) {
        if (file_ == sizes_.size()) return false;
        const std::size_t count = std::size_t(std::min<std::uint64_t>(left_, check_piece));
        const std::size_t ahead = input_.size() - position_;
        // A byte of output costs at most some 9 bits of input, 5 bytes open the stream.
        if (!whole && ahead < 2 * count + 64) return false;
        FeedLzmaInput(input_.data() + position_, DWORD(ahead));
        std::span<std::uint8_t> room = restore_->room(count);
        if (DecodeLzmaBytes(room.data(), DWORD(count)) != LZMA_DONE)
            throw EncodeError("the installer's decoder fails on the stream at file " + std::to_string(file_));
        const std::size_t used = ahead - LzmaInputLeft();
        write_(file_, std::span(input_.data() + position_, used));
        part_sizes_[file_] += used;
        position_ += used;
        left_ -= count;
        const std::span<const std::uint8_t> final_bytes = restore_->take(count, left_ == 0);
        check_ = lzma_crc64(final_bytes.data(), final_bytes.size(), check_);
        restore_->advance();
        if (left_ == 0) {
            checks_[file_] = check_;
            ++file_;
            start_file();
        }
        if (position_ >= piece) {
            input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(position_));
            position_ = 0;
        }
        return true;
    }

    const std::vector<std::uint64_t>& sizes_;
    const WritePart& write_;
    std::vector<std::uint64_t> part_sizes_, checks_;
    bool filtered_ = false;
    std::vector<std::uint8_t> window_;
    std::vector<std::uint8_t> input_;  // the stream from the first byte not yet decoded, at position_
    std::size_t position_ = 0;
    std::size_t file_ = 0;     // the file being decoded
    std::uint64_t left_ = 0;   // its bytes still to decode
    std::uint64_t check_ = 0;  // the CRC-64 of those decoded
    std::optional<FilterPass> restore_;
};

// The stream on its way from the encoding to the check on the second thread.
class StreamQueue {
public:
    // False once the check has stopped taking bytes.
    bool push(std::span<const std::uint8_t> bytes) {
        std::lock_guard lock(mutex_);
        if (refused_) return false;
        waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
        ready_.notify_one();
        return true;
    }

    // No more bytes will come; `whole`: the stream is complete.
    void close(bool whole) {
        std::lock_guard lock(mutex_);
        closed_ = true;
        whole_ = whole;
        ready_.notify_one();
    }

    // Waits for bytes and takes all that are waiting into `bytes`; false when none will come.
    bool pop(std::vector<std::uint8_t>& bytes) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !waiting_.empty() || closed_; });
        bytes.clear();
        std::swap(bytes, waiting_);
        return !bytes.empty();
    }

    bool whole() {
        std::lock_guard lock(mutex_);
        return whole_;
    }

    void refuse() {
        std::lock_guard lock(mutex_);
        refused_ = true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::uint8_t> waiting_;
    bool closed_ = false, whole_ = false, refused_ = false;
};

struct Attempt {
    std::vector<std::uint64_t> checks, decoded_checks, part_sizes;
    bool programs_filtered = false;
};

// The encoding on this thread; the trial (unless `known` answers it) and then the check on a
// second one, fed through a queue. Nothing when the trial overturned the guess the encoding
// had gone on.
std::optional<Attempt> encode_beside_check(const std::vector<std::uint64_t>& sizes, const OpenFile& open,
                                           const WritePart& write, const Settings& settings,
                                           std::uint32_t dictionary_size, std::optional<bool> known,
                                           const Progress& progress) {
    FilterChoice choice(known);
    StreamQueue queue;
    std::atomic<bool> stop{false};
    std::exception_ptr fault;
    bool overturned = false;
    Attempt attempt;
    auto check = [&] {
        try {
            const bool filter = known ? *known : branch_filter_pays(sizes, open, settings, stop);
            attempt.programs_filtered = filter;
            if (!choice.settle(filter)) {
                overturned = true;
            } else {
                StreamCheck stream(header_bytes(*settings.stream, dictionary_size, filter), sizes, write);
                for (std::vector<std::uint8_t> bytes; queue.pop(bytes);) stream.add(bytes);
                if (queue.whole()) {
                    stream.finish();
                    attempt.decoded_checks = stream.checks();
                    attempt.part_sizes = stream.part_sizes();
                }
            }
        } catch (const EncodingStopped&) {
        } catch (...) {
            fault = std::current_exception();
        }
        if (overturned || fault) {
            stop = true;
            queue.refuse();
        }
    };
    std::thread helper(check);
    bool whole = false;
    try {
        attempt.checks = compress_files(sizes, open, settings, dictionary_size, choice,
                                        [&](std::span<const std::uint8_t> bytes) {
                                            if (!queue.push(bytes)) throw EncodingStopped();
                                        },
                                        progress, stop);
        whole = true;
    } catch (const EncodingStopped&) {
    } catch (...) {
        stop = true;
        queue.close(false);
        helper.join();
        throw;
    }
    if (!whole) stop = true;
    queue.close(whole);
    helper.join();
    if (fault) std::rethrow_exception(fault);
    if (overturned) return std::nullopt;
    return attempt;
}

// Whether programs (files that begin with "MZ") make up at least half of the files' bytes.
bool mostly_programs(const std::vector<std::uint64_t>& sizes, const OpenFile& open) {
    std::uint64_t programs = 0, total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        total += sizes[i];
        if (sizes[i] < 2) continue;
        FileReader read = open(i);
        std::uint8_t start[2];
        std::size_t got = 0;
        for (std::size_t n = 1; got < 2 && n != 0; got += n) n = std::min(read(std::span(start + got, 2 - got)), 2 - got);
        if (is_program(std::span(start, got))) programs += sizes[i];
    }
    return programs * 2 >= total && programs != 0;
}

// The same in turns on this thread, the trial's answer known.
Attempt encode_then_check(const std::vector<std::uint64_t>& sizes, const OpenFile& open, const WritePart& write,
                          const Settings& settings, std::uint32_t dictionary_size, bool filter,
                          const Progress& progress) {
    static const std::atomic<bool> never{false};
    FilterChoice choice(filter);
    StreamCheck stream(header_bytes(*settings.stream, dictionary_size, filter), sizes, write);
    Attempt attempt;
    attempt.programs_filtered = filter;
    attempt.checks = compress_files(sizes, open, settings, dictionary_size, choice,
                                    [&](std::span<const std::uint8_t> bytes) { stream.add(bytes); }, progress, never);
    stream.finish();
    attempt.decoded_checks = stream.checks();
    attempt.part_sizes = stream.part_sizes();
    return attempt;
}

}  // namespace

SolidResult encode_solid(const std::vector<std::uint64_t>& sizes, const OpenFile& open, const WritePart& write,
                         const Settings& settings, const Progress& progress) {
    std::uint64_t total = 0;
    for (std::uint64_t size : sizes) total += size;
    SolidResult result;
    result.dictionary_size =
        std::uint32_t(std::clamp<std::uint64_t>(total, dictionary_minimum, settings.dictionary_limit));
    Settings chosen = settings;
    if (!chosen.stream) chosen.stream = mostly_programs(sizes, open) ? programs_options : documents_options;
    std::optional<bool> known;
    if (settings.branch_filter != BranchFilter::when_it_pays) known = settings.branch_filter == BranchFilter::always;
    std::optional<Attempt> attempt;
    if (settings.second_thread) {
        attempt = encode_beside_check(sizes, open, write, chosen, result.dictionary_size, known, progress);
        // The trial found that the filter does not pay after the encoding had filtered a
        // program on the guess that it does: again, plain.
        if (!attempt) attempt = encode_beside_check(sizes, open, write, chosen, result.dictionary_size, false, progress);
    } else {
        static const std::atomic<bool> never{false};
        const bool filter = known ? *known : branch_filter_pays(sizes, open, chosen, never);
        attempt = encode_then_check(sizes, open, write, chosen, result.dictionary_size, filter, progress);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (attempt->decoded_checks.at(i) != attempt->checks.at(i))
            throw EncodeError("the installer's decoder gives file " + std::to_string(i) + " back changed");
    result.part_sizes = attempt->part_sizes;
    result.programs_filtered = attempt->programs_filtered;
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
