// Any bytes as a payload stream, decoded for any output size up to 64 KiB: the decoder must
// write exactly that many bytes, the same ones the plain algorithm gives, or, where the
// stream runs out first, stop there having written only whole blocks of them; and say how
// much of the stream it used without claiming more than there was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/payload_decoder.h"
#include "kernel/host_files.h"
#include "reference_decoder.h"
#include "require.h"

namespace {

using fuzz_support::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The first three bytes give the output size: a 16-bit count, halved 0 to 15 times so that
    // small outputs, which decode quickly, come more often. 64 KiB still holds the 32,000-odd
    // codes after which the adaptive code rebuilds its tree, and many turns of the ring.
    const std::uint32_t output_length = (std::uint32_t(data[1]) | (std::uint32_t(data[2]) << 8)) >> (data[0] % 16);
    // A copy of exactly the stream's length, so that reading past it is caught.
    std::vector<std::uint8_t> stream(data + 3, data + size);

    std::vector<unsigned char> out;
    HANDLE handle = winsim::kernel::open_memory_output(out);
    const BOOL whole = DecodePayload(NULL, stream.data(), DWORD(stream.size()), output_length, handle, NULL);
    CloseHandle(handle);

    PayloadCheck check;
    GetPayloadCheck(&check);
    require(check.OutputStored == out.size());
    require(check.InputUsed + check.InputLeftOver == stream.size());
    require(whole == (check.InputMissing == 0 && check.InputLeftOver == 0 && check.OutputOverrun == 0));

    const std::vector<std::uint8_t> expected = reference::decode(stream, output_length);
    if (check.InputMissing > 0) {
        // Stopped where the stream ran out: the whole blocks decoded before, nothing more.
        require(check.InputUsed == stream.size() && check.InputLeftOver == 0);
        require(out.size() < output_length && out.size() % 1024 == 0);
        require(std::equal(out.begin(), out.end(), expected.begin()));
    } else {
        require(out.size() == output_length);
        require(std::equal(out.begin(), out.end(), expected.begin(), expected.end()));
    }
    return 0;
}
