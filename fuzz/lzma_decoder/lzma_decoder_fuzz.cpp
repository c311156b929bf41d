// Any bytes as the LZMA codec's stream of two files, decoded as the installer decodes them and
// by liblzma's raw decoder: the installer's decoder must take the streams liblzma takes and
// give the same bytes, reading exactly as much of them, and refuse the ones liblzma refuses,
// writing nothing that liblzma would not have produced. Reading past a stream's end, or past
// the window, is caught by the sanitizers.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/lzma_stream.h"
#include "core/payload_decoder.h"
#include "core/x86_branch_filter.h"
#include "kernel/host_files.h"
#include "liblzma_reference.h"
#include "require.h"

namespace {

using fuzz_support::require;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t control_bytes = 6;

struct Entry {
    Bytes bytes;
    PayloadCheck check;
};

Entry decode_entry(const std::uint8_t* stream, std::size_t length, std::uint32_t size) {
    Entry entry;
    HANDLE handle = winsim::kernel::open_memory_output(entry.bytes);
    DecodePayload(NULL, stream, DWORD(length), size, handle, NULL);
    CloseHandle(handle);
    GetPayloadCheck(&entry.check);
    return entry;
}

bool sound(const PayloadCheck& check) {
    return check.InputMissing == 0 && !check.StreamDamaged && !check.MemoryMissing;
}

// liblzma's output with the branch filter undone as the installer undoes it: per file, on
// files that begin with "MZ", in one pass.
void restore_programs(Bytes& bytes, std::size_t first_size, bool filtered) {
    if (!filtered) return;
    const std::size_t starts[] = {0, std::min(first_size, bytes.size())};
    const std::size_t ends[] = {starts[1], bytes.size()};
    for (int i = 0; i < 2; ++i) {
        std::uint8_t* file = bytes.data() + starts[i];
        const std::size_t length = ends[i] - starts[i];
        if (length >= 2 && file[0] == 'M' && file[1] == 'Z') RestoreBranchTargets(file, 0, DWORD(length), 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < control_bytes) return 0;
    // The header's model properties as they come; a window of 4 KiB to some 29 KiB, of any
    // size, so that small outputs wrap round it; the filter's flag; two files of up to 64 KiB
    // together, small ones more often.
    const std::uint32_t window = 4096 + std::uint32_t(data[1]) * 97;
    const bool filtered = data[2] & 1;
    const std::uint32_t total = (std::uint32_t(data[3]) | (std::uint32_t(data[4]) << 8)) >> (data[5] % 16);
    const std::uint32_t first_size = total == 0 ? 0 : (std::uint32_t(data[2]) * 257) % (total + 1);
    codec_test::LzmaSettings settings;
    settings.lc = data[0] % 9;
    settings.lp = data[0] / 9 % 5;
    settings.pb = data[0] / 45 % 5;
    settings.dictionary = window;
    Bytes stream = codec_test::lzma_header(settings, filtered);
    stream[0] = data[0];
    stream.insert(stream.end(), data + control_bytes, data + size);

    // The first file is handed the whole stream; what it leaves over is the second's.
    BeginPayloads();
    const Entry first = decode_entry(stream.data(), stream.size(), first_size);
    const std::size_t rest_at = stream.size() - first.check.InputLeftOver;
    Bytes rest(stream.begin() + std::ptrdiff_t(rest_at), stream.end());  // exactly, for the sanitizer
    Entry second;
    if (sound(first.check)) second = decode_entry(rest.data(), rest.size(), total - first_size);
    const bool ours_sound = sound(first.check) && sound(second.check) && second.check.InputLeftOver == 0;
    const bool may_end = ours_sound && LzmaStreamMayEnd();
    EndPayloads();

    Bytes ours = first.bytes;
    ours.insert(ours.end(), second.bytes.begin(), second.bytes.end());
    require(first.check.InputUsed + first.check.InputLeftOver == stream.size());
    require(first.check.OutputStored == first.bytes.size() && first.bytes.size() <= first_size);
    if (ours_sound) require(ours.size() == total);

    const bool header_taken = data[0] < 225 && settings.lc + settings.lp <= 4;
    if (!header_taken) {
        require(first.check.StreamDamaged && ours.empty());
        return 0;
    }
    const Bytes raw(stream.begin() + LZMA_HEADER_SIZE, stream.end());
    codec_test::LiblzmaDecoding reference = codec_test::liblzma_decode(raw, settings, total);
    restore_programs(reference.bytes, first_size, filtered);
    // liblzma stops at the stream's end and leaves what follows; the installer counts any
    // byte left over as damage.
    const bool liblzma_takes = reference.ok && reference.input_used == raw.size();
    require(liblzma_takes == may_end);
    if (reference.ok) {
        require(ours.size() == 0 || std::equal(ours.begin(), ours.end(), reference.bytes.begin()));
    }
    if (liblzma_takes) {
        require(ours == reference.bytes);
    } else {
        // Whatever the installer wrote before it stopped, liblzma produced too; the last four
        // bytes liblzma gave may still lack their filter's look-ahead.
        const std::size_t settled = reference.bytes.size() >= 4 ? reference.bytes.size() - 4 : 0;
        const std::size_t common = std::min(ours.size(), settled);
        require(std::equal(ours.begin(), ours.begin() + std::ptrdiff_t(common), reference.bytes.begin()));
    }
    return 0;
}
