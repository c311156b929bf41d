#include "installer_decode.h"

#include "core/payload_decoder.h"
#include "kernel/host_files.h"

namespace codec_test {

InstallerDecoding decode_with_installer(const std::vector<std::uint8_t>& stream, std::uint32_t output_length) {
    InstallerDecoding result{};
    HANDLE handle = winsim::kernel::open_memory_output(result.bytes);
    result.whole = DecodePayload(NULL, stream.data(), DWORD(stream.size()), output_length, handle, NULL) != FALSE;
    CloseHandle(handle);
    PayloadCheck check;
    GetPayloadCheck(&check);
    result.input_used = check.InputUsed;
    result.input_missing = check.InputMissing;
    return result;
}

}  // namespace codec_test
