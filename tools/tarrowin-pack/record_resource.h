// The product record as the program reads it from its resources: the record's fields and
// the texts of the build in the head, the entries, and the list of the program's other
// resources with their sizes and CRCs, all under one CRC. Laid out with the installer's own
// structures (core/product_record.h), so both sides read the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build_texts.h"
#include "core/product_record.h"
#include "product_description.h"

namespace pack {

// What the packing learned of one entry's payload.
struct PayloadFacts {
    std::uint32_t uncompressed_size = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t crc = 0;  // of the stream as stored
};

// The record before the program's resources are known: the head with every field but the
// resource count and the CRC, and the entries.
struct ProductRecord {
    ProductRecordHead head{};
    std::vector<ManifestEntry> entries;
};

// The record of the description, its texts and its payloads (zeros for a program that
// carries none), with the record's own checksums.
ProductRecord make_product_record(const ProductDescription& product, const BuildTexts& texts,
                                  const std::vector<PayloadFacts>& payloads);

// One resource the program reads, by type and number, or by its upper-case name when
// `number` is 0.
ResourceCheck resource_check(std::uint16_t type, std::uint16_t number, const std::string& name,
                             const std::vector<std::uint8_t>& bytes);

// The bytes of the record's resource, vouching for `checks`.
std::vector<std::uint8_t> record_resource(const ProductRecord& record, const std::vector<ResourceCheck>& checks);

}  // namespace pack
