// Any bytes read as a 32-bit Windows program and its resource directory: either a refusal that
// says why, or headers and resources whose data lie inside the file. What reads is written
// again: its resources into a small clean program, and, where the writer takes the input as a
// program, a few resources into it; each written program reads back with exactly the
// resources written, in the format's order, under a CheckSum that sums it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pe/checksum.h"
#include "pe/image.h"
#include "pe/program_writer.h"
#include "pe/resource_tree.h"
#include "require.h"
#include "synthetic_program.h"

namespace {

using fuzz_support::require;
using Bytes = std::vector<std::uint8_t>;

bool same_key(const pe::ResourceInput& a, const pe::ResourceInput& b) {
    return a.type == b.type && a.name == b.name && a.language == b.language;
}

bool key_less(const pe::ResourceInput& a, const pe::ResourceInput& b) {
    if (auto c = a.type <=> b.type; c != 0) return c < 0;
    if (auto c = a.name <=> b.name; c != 0) return c < 0;
    return a.language < b.language;
}

// The written program reads back with `inputs`, sorted, and nothing else.
void require_reads_back(const Bytes& written, std::vector<pe::ResourceInput> inputs) {
    const pe::Result<pe::Image> image = pe::read_image(written);
    require(bool(image));
    require(image->checksum == pe::image_checksum(written, image->checksum_offset()));
    require(image->sections.back().name == ".rsrc");
    const auto resources = pe::read_resources(*image, written);
    require(bool(resources));
    std::sort(inputs.begin(), inputs.end(), key_less);
    require(resources->size() == inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const pe::Resource& r = (*resources)[i];
        require(r.type == inputs[i].type && r.name == inputs[i].name && r.language == inputs[i].language);
        require(r.rva % pe::kResourceDataAlignment == 0);
        require(Bytes(written.begin() + r.file_offset, written.begin() + r.file_offset + r.size) == inputs[i].bytes);
    }
}

std::vector<pe::ResourceInput> a_few_resources() {
    std::vector<pe::ResourceInput> inputs(3);
    inputs[0].type = pe::ResourceId::of(10);
    inputs[0].name = pe::ResourceId::named(u"README");
    inputs[0].bytes = {'r', 'e', 'a', 'd'};
    inputs[1].type = pe::ResourceId::named(u"PAYLOAD");
    inputs[1].name = pe::ResourceId::of(1);
    inputs[1].bytes = {1, 2, 3};
    inputs[2].type = pe::ResourceId::of(24);
    inputs[2].name = pe::ResourceId::of(1);
    return inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const pe::Result<pe::Image> image = pe::read_image(file);
    if (!image) {
        require(!image.error.empty());
        return 0;
    }
    const auto resources = pe::read_resources(*image, file);
    if (!resources) {
        require(!resources.error.empty());
        return 0;
    }

    std::vector<pe::ResourceInput> inputs;
    for (const pe::Resource& r : *resources) {
        require(r.file_offset <= size && r.size <= size - r.file_offset);
        pe::ResourceInput input;
        input.type = r.type;
        input.name = r.name;
        input.language = r.language;
        input.bytes.assign(data + r.file_offset, data + r.file_offset + r.size);
        inputs.push_back(std::move(input));
    }
    const pe::Result<Bytes> copy = pe::program_with_resources(pe_test::synthetic_program(), "clean.exe", inputs);
    if (copy) {
        require_reads_back(*copy, inputs);
    } else {
        // A damaged tree may list one resource twice; nothing else stops the copy.
        std::sort(inputs.begin(), inputs.end(), key_less);
        require(std::adjacent_find(inputs.begin(), inputs.end(), same_key) != inputs.end());
        require(copy.error.find("is given twice") != std::string::npos);
    }

    const pe::Result<Bytes> into = pe::program_with_resources(file, "input.exe", a_few_resources());
    if (into) {
        require(resources->empty());
        require_reads_back(*into, a_few_resources());
    } else {
        require(into.error.rfind("input.exe: ", 0) == 0);
    }
    return 0;
}
