// Any bytes as a file to pack, with the setting the first byte picks: the stream must
// decode with the installer's decoder and with the plain algorithm to exactly those bytes,
// and the decoder must use every byte of it and need none beyond it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/payload_decoder.h"
#include "kernel/host_files.h"
#include "lzhuf_encoder.h"
#include "reference_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    constexpr lzhuf::Setting settings[] = {lzhuf::Setting::greedy, lzhuf::Setting::standard, lzhuf::Setting::best};
    const lzhuf::Setting setting = settings[data[0] % 3];
    const std::vector<std::uint8_t> input(data + 1, data + size);
    const std::vector<std::uint8_t> stream = lzhuf::encode(input, {setting});

    std::vector<unsigned char> out;
    HANDLE handle = winsim::kernel::open_memory_output(out);
    const BOOL whole = DecodePayload(NULL, stream.data(), DWORD(stream.size()), DWORD(input.size()), handle, NULL);
    CloseHandle(handle);
    if (out != input || !whole) std::abort();
    PayloadCheck check;
    GetPayloadCheck(&check);
    if (check.InputUsed != stream.size() || check.InputMissing != 0) std::abort();

    if (reference::decode(stream, input.size()) != input) std::abort();
    return 0;
}
