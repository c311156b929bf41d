#include "pe/program_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "pe/checksum.h"
#include "pe/header_fields.h"
#include "pe/image.h"
#include "pe/little_endian.h"

namespace pe {

namespace f = fields;

namespace {

struct WriteError {
    std::string why;
};

std::uint64_t align_up(std::uint64_t v, std::uint64_t a) { return (v + a - 1) / a * a; }

bool power_of_two(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// The new program, every byte's place fixed: writing it only copies.
struct ProgramLayout {
    std::vector<std::uint8_t> headers;  // the program's first bytes, with the new section's header and values
    std::uint64_t section_offset = 0;   // the resource section's raw data in the file
    std::uint32_t section_raw_size = 0;
    std::uint64_t file_size = 0;
    std::uint64_t checksum_offset = 0;
    ResourceSectionLayout resources;
};

// Where the program's section table ends: the new section's header goes there.
std::uint64_t section_table_end(const Image& image) {
    return image.section_table_offset + std::uint64_t{f::kSectionHeaderSize} * image.sections.size();
}

// The program as the cross linker leaves it, or a refusal that says what differs.
void check_program(const Image& image, std::span<const std::uint8_t> program, const std::string& name) {
    auto refuse = [&](const std::string& rule) { throw WriteError{name + ": " + rule}; };
    if (image.machine != f::kMachineI386)
        refuse("a program for machine " + hex(image.machine) + ", not Intel 386: only 32-bit x86 programs are written");
    if (image.directory(f::kCertificateDirectory).present())
        refuse(
            "it carries a certificate table (it is signed), and signing comes last: "
            "sign after the resources are written");
    const bool rsrc_section =
        std::any_of(image.sections.begin(), image.sections.end(), [](const Section& s) { return s.name == ".rsrc"; });
    if (image.directory(f::kResourceDirectory).present() || rsrc_section)
        refuse(
            "it already has resources (a resource directory or a .rsrc section); "
            "they are written into a program that has none");
    if (image.directories.size() <= f::kResourceDirectory)
        refuse("its optional header has no data directory entry for resources");
    if (!power_of_two(image.file_alignment) || image.file_alignment < 512 || image.file_alignment > 65536 ||
        !power_of_two(image.section_alignment) || image.section_alignment < image.file_alignment)
        refuse("an alignment the format does not allow (sections " + hex(image.section_alignment) + ", file " +
               hex(image.file_alignment) + ")");
    if (image.sections.empty()) refuse("it has no sections");
    if (image.size_of_headers > program.size()) refuse("its headers (SizeOfHeaders) run past the file's end");

    std::uint64_t address_end = 0, raw_end = image.size_of_headers;
    for (std::size_t i = 0; i < image.sections.size(); ++i) {
        const Section& s = image.sections[i];
        const std::string which = "section " + std::to_string(i + 1) + " (" + s.name + ")";
        if (s.virtual_address < address_end || (i > 0 && s.virtual_address == image.sections[i - 1].virtual_address))
            refuse("its sections are not in address order: " + which + " lies below the one before it");
        address_end = std::uint64_t{s.virtual_address} + (s.virtual_size ? s.virtual_size : s.raw_size);
        if (s.raw_size == 0) continue;
        if (s.raw_offset < raw_end)
            refuse("its sections' raw data are not in file order, or overlap the headers: " + which);
        raw_end = std::uint64_t{s.raw_offset} + s.raw_size;
    }
    if (program.size() > raw_end)
        refuse(std::to_string(program.size() - raw_end) + " bytes follow the last section's raw data (" +
               (image.symbol_table_offset != 0 ? "a COFF symbol table: link with -s" : "appended data") +
               "): the new section goes there");

    // The new section header goes right after the table, inside the headers, where nothing
    // may lie yet.
    const std::uint64_t table_end = section_table_end(image);
    std::uint64_t room_end = image.size_of_headers;
    for (const Section& s : image.sections)
        if (s.raw_size != 0) room_end = std::min<std::uint64_t>(room_end, s.raw_offset);
    if (image.sections.size() + 1 > f::kMaxSections || table_end + f::kSectionHeaderSize > room_end)
        refuse("no room in its headers for one more section header");
    const auto room = program.subspan(table_end, f::kSectionHeaderSize);
    if (std::any_of(room.begin(), room.end(), [](std::uint8_t b) { return b != 0; }))
        refuse("the bytes after its section table, where the new section header goes, are in use");
}

// Every size and offset of the new program, and its patched headers.
ProgramLayout lay_out(const Image& image, std::span<const std::uint8_t> program,
                      const std::vector<ResourceInput>& inputs, const std::string& name) {
    auto refuse = [&](const std::string& rule) { throw WriteError{name + ": " + rule}; };
    std::uint64_t address_end = image.size_of_image;
    for (const Section& s : image.sections)
        address_end = std::max<std::uint64_t>(
            address_end, std::uint64_t{s.virtual_address} + (s.virtual_size ? s.virtual_size : s.raw_size));
    const std::uint64_t section_rva = align_up(address_end, image.section_alignment);
    if (section_rva > kMaxImageSize)
        refuse("the image already takes " + std::to_string(section_rva) + " bytes in memory");

    Result<ResourceSectionLayout> resources = lay_out_resource_section(inputs, static_cast<std::uint32_t>(section_rva));
    if (!resources) refuse(resources.error);

    ProgramLayout layout;
    layout.resources = std::move(*resources);
    const std::uint32_t used = layout.resources.size;
    const std::uint64_t size_of_image = align_up(section_rva + used, image.section_alignment);
    if (size_of_image > kMaxImageSize)
        refuse("with the resources its image would take " + std::to_string(size_of_image) +
               " bytes in memory, above the 2 GiB - 1 that a 32-bit Windows program may take");
    const std::uint64_t raw_size = align_up(used, image.file_alignment);
    layout.section_offset = align_up(program.size(), image.file_alignment);
    layout.file_size = layout.section_offset + raw_size;
    if (layout.file_size > kMaxFileSize)
        refuse("with the resources the program would be " + std::to_string(layout.file_size) +
               " bytes, above the 4 GiB - 1 that its headers can describe");
    layout.section_raw_size = static_cast<std::uint32_t>(raw_size);
    layout.checksum_offset = image.checksum_offset();

    const std::uint64_t header_at = section_table_end(image);
    layout.headers.assign(program.begin(),
                          program.begin() + static_cast<std::ptrdiff_t>(header_at + f::kSectionHeaderSize));
    std::span<std::uint8_t> h(layout.headers);
    const std::size_t coff = image.pe_offset + f::kSignatureSize;
    const std::size_t optional = image.optional_header_offset;
    put16(h, coff + f::kNumberOfSections, static_cast<std::uint16_t>(image.sections.size() + 1));
    put32(h, optional + f::kSizeOfInitializedData, image.size_of_initialized_data + layout.section_raw_size);
    put32(h, optional + f::kSizeOfImage, static_cast<std::uint32_t>(size_of_image));
    put32(h, optional + f::kCheckSum, 0);  // summed as zero; written last
    const std::size_t directory = optional + f::kDataDirectories + f::kDataDirectorySize * f::kResourceDirectory;
    put32(h, directory, static_cast<std::uint32_t>(section_rva));
    put32(h, directory + 4, used);
    const std::size_t s = header_at;
    std::memcpy(&h[s + f::kSectionName], ".rsrc\0\0\0", 8);
    put32(h, s + f::kVirtualSize, used);
    put32(h, s + f::kVirtualAddress, static_cast<std::uint32_t>(section_rva));
    put32(h, s + f::kSizeOfRawData, layout.section_raw_size);
    put32(h, s + f::kPointerToRawData, static_cast<std::uint32_t>(layout.section_offset));
    put32(h, s + f::kSectionCharacteristics, f::kScnInitializedData | f::kScnMemRead);
    return layout;
}

// A path of the callers' UTF-8 text as std::filesystem takes it: on Windows it would read a char
// string in another code page.
std::filesystem::path file_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The resource files hold what their inputs say, checked before anything is written.
void check_sources(const std::vector<ResourceInput>& inputs) {
    for (const ResourceInput& r : inputs) {
        if (!r.from_file()) continue;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file_path(r.file), error);
        if (error) throw WriteError{"cannot read " + r.file + ": " + error.message()};
        if (size != r.file_size)
            throw WriteError{r.file + " holds " + std::to_string(size) + " bytes, not the " +
                             std::to_string(r.file_size) + " given for its resource"};
    }
}

// Where the program goes: bytes in order, summed as they pass, and the CheckSum at the end.
class Output {
public:
    virtual ~Output() = default;
    void write(std::span<const std::uint8_t> bytes) {
        checksum_.add(bytes);
        position_ += bytes.size();
        put(bytes);
    }
    void zeros_up_to(std::uint64_t offset) {
        static const std::uint8_t zeros[256] = {};
        while (position_ < offset) write(std::span(zeros, std::min<std::uint64_t>(sizeof zeros, offset - position_)));
    }
    std::uint64_t position() const { return position_; }
    std::uint32_t checksum() const { return checksum_.value(); }
    virtual void put_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;

protected:
    virtual void put(std::span<const std::uint8_t> bytes) = 0;

private:
    Checksum checksum_;
    std::uint64_t position_ = 0;
};

class FileOutput final : public Output {
public:
    explicit FileOutput(const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
        if (!out_) fail("cannot create");
    }
    void put_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        out_.seekp(static_cast<std::streamoff>(offset));
        put(bytes);
    }
    void close() {
        out_.close();
        if (!out_) fail("cannot finish writing");
    }

protected:
    void put(std::span<const std::uint8_t> bytes) override {
        out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out_) fail("cannot write");
    }

private:
    [[noreturn]] void fail(const std::string& what) {
        throw WriteError{what + " " + path_ + (errno ? std::string(": ") + std::strerror(errno) : std::string())};
    }
    std::string path_;
    std::ofstream out_;
};

class MemoryOutput final : public Output {
public:
    explicit MemoryOutput(std::uint64_t size) { bytes_.reserve(static_cast<std::size_t>(size)); }
    void put_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

protected:
    void put(std::span<const std::uint8_t> bytes) override { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

// A resource file's bytes, a piece at a time: the process holds one piece however large it is.
void copy_file(Output& out, const ResourceInput& input, std::vector<std::uint8_t>& piece) {
    std::ifstream in(input.file, std::ios::binary);
    if (!in) throw WriteError{"cannot open " + input.file + ": " + std::strerror(errno)};
    piece.resize(kCopyPiece);
    for (std::uint64_t left = input.file_size; left > 0;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want)
            throw WriteError{input.file + " ended before the " + std::to_string(input.file_size) +
                             " bytes given for its resource"};
        out.write(std::span(piece.data(), want));
        left -= want;
    }
    if (in.peek() != std::ifstream::traits_type::eof())
        throw WriteError{input.file + " holds more than the " + std::to_string(input.file_size) +
                         " bytes given for its resource"};
}

void write_program(Output& out, std::span<const std::uint8_t> program, const ProgramLayout& layout,
                   const std::vector<ResourceInput>& inputs) {
    out.write(layout.headers);
    out.write(program.subspan(layout.headers.size()));
    out.zeros_up_to(layout.section_offset);
    out.write(resource_directory_bytes(layout.resources));
    std::vector<std::uint8_t> piece;
    for (const ResourceSectionLayout::Leaf& leaf : layout.resources.leaves) {
        out.zeros_up_to(layout.section_offset + leaf.data_offset);
        const ResourceInput& input = inputs[leaf.input];
        if (input.from_file())
            copy_file(out, input, piece);
        else
            out.write(input.bytes);
    }
    out.zeros_up_to(layout.file_size);
    // The sum covers every byte of every resource; computing it before writing would read
    // gigabytes of payload twice, so the field, summed as zero, is filled in last.
    std::uint8_t sum[4];
    put32(sum, 0, out.checksum());
    out.put_at(layout.checksum_offset, sum);
}

// Reads, checks and lays out the program and its resources before any output exists.
ProgramLayout plan(std::span<const std::uint8_t> program, const std::string& name,
                   const std::vector<ResourceInput>& inputs) {
    Result<Image> image = read_image(program);
    if (!image) throw WriteError{name + ": " + image.error};
    check_program(*image, program, name);
    ProgramLayout layout = lay_out(*image, program, inputs, name);
    check_sources(inputs);
    return layout;
}

}  // namespace

std::string write_with_resources(std::span<const std::uint8_t> program, const std::string& program_name,
                                 const std::vector<ResourceInput>& resources, const std::string& output) {
    std::unique_ptr<FileOutput> out;
    try {
        const ProgramLayout layout = plan(program, program_name, resources);
        out = std::make_unique<FileOutput>(output);
        write_program(*out, program, layout, resources);
        out->close();
    } catch (const WriteError& e) {
        if (out) {
            out.reset();
            std::error_code ignored;
            std::filesystem::remove(file_path(output), ignored);
        }
        return e.why;
    }
    return {};
}

Result<std::vector<std::uint8_t>> program_with_resources(std::span<const std::uint8_t> program,
                                                         const std::string& program_name,
                                                         const std::vector<ResourceInput>& resources) {
    using R = Result<std::vector<std::uint8_t>>;
    try {
        const ProgramLayout layout = plan(program, program_name, resources);
        MemoryOutput out(layout.file_size);
        write_program(out, program, layout, resources);
        return R::success(out.take());
    } catch (const WriteError& e) {
        return R::failure(e.why);
    }
}

}  // namespace pe
