#include "signature_check.h"

#include <cstring>
#include <span>

#include "build_error.h"
#include "pe/checksum.h"
#include "pe/header_fields.h"
#include "pe/image.h"
#include "pe/little_endian.h"
#include "platform/mapped_file.h"

namespace build {

namespace {

// From the published PE format: the fields of each WIN_CERTIFICATE in the certificate table.
const std::uint32_t CERTIFICATE_HEADER_SIZE = 8;  // dwLength, wRevision, wCertificateType
const std::uint16_t CERTIFICATE_REVISION_1 = 0x0100, CERTIFICATE_REVISION_2 = 0x0200;
const std::uint16_t CERTIFICATE_PKCS_SIGNED_DATA = 0x0002;

// Why the certificate table of `size` bytes at `at` is not a sequence of 8-byte aligned
// WIN_CERTIFICATE entries of signed data filling it; empty when it is.
std::string table_fault(std::span<const std::uint8_t> file, std::uint64_t at, std::uint64_t size) {
    if (size < CERTIFICATE_HEADER_SIZE) return "its certificate table is empty";
    for (std::uint64_t entry = 0; entry < size;) {
        if (size - entry < CERTIFICATE_HEADER_SIZE) return "its certificate table ends inside an entry's header";
        const std::uint32_t length = pe::get32(file, at + entry);
        const std::uint16_t revision = pe::get16(file, at + entry + 4), type = pe::get16(file, at + entry + 6);
        if (length < CERTIFICATE_HEADER_SIZE || length > size - entry)
            return "a certificate's length runs past its table";
        if ((revision != CERTIFICATE_REVISION_1 && revision != CERTIFICATE_REVISION_2) ||
            type != CERTIFICATE_PKCS_SIGNED_DATA)
            return "a certificate is not of signed data";
        entry += (std::uint64_t(length) + 7) / 8 * 8;
    }
    return {};
}

// Why `signed_file` is not `program` plus a signature; empty when it is.
std::string signing_fault(std::span<const std::uint8_t> program, std::span<const std::uint8_t> signed_file) {
    const pe::Result<pe::Image> before = pe::read_image(program);
    if (!before) return "the program to sign is unreadable: " + before.error;
    if (before->directory(pe::fields::kCertificateDirectory).present()) return "the program to sign is signed already";
    const pe::Result<pe::Image> after = pe::read_image(signed_file);
    if (!after) return "it is no Windows program: " + after.error;
    const pe::DataDirectory table = after->directory(pe::fields::kCertificateDirectory);
    if (!table.present()) return "it carries no signature";
    const std::uint64_t table_at = table.rva;  // the one directory entry that holds a file offset
    if (table_at < program.size() || table_at % 8 != 0 || table_at + table.size != signed_file.size())
        return "its certificate table is not where a signature goes: after the program, on an 8-byte boundary, to "
               "the file's end";
    if (before->checksum_offset() != after->checksum_offset()) return "its headers differ from the program's";
    // The program's bytes unchanged but for the checksum and the certificate table's entry.
    const std::uint64_t checksum = before->checksum_offset();
    const std::uint64_t entry = after->optional_header_offset + pe::fields::kDataDirectories +
                                 pe::fields::kDataDirectorySize * pe::fields::kCertificateDirectory;
    for (std::uint64_t i = 0; i < program.size(); ++i) {
        if ((i >= checksum && i < checksum + 4) || (i >= entry && i < entry + 8)) continue;
        if (program[i] != signed_file[i]) return "it changed the program's byte at offset " + std::to_string(i);
    }
    for (std::uint64_t i = program.size(); i < table_at; ++i)
        if (signed_file[i] != 0) return "it put bytes between the program and its certificate table";
    if (after->checksum != 0 && after->checksum != pe::image_checksum(signed_file, checksum))
        return "its header's checksum is wrong";
    return table_fault(signed_file, table_at, table.size);
}

}  // namespace

void check_signed_program(const std::string& program, const std::string& signed_program, const std::string& command) {
    const platform::MappedFile before(program), after(signed_program);
    const std::string fault = after.bytes().empty() ? std::string("it is empty") : signing_fault(before.bytes(), after.bytes());
    if (!fault.empty())
        throw BuildError("--sign \"" + command + "\" wrote " + signed_program + ", which is not the program signed: " +
                         fault);
}

}  // namespace build
