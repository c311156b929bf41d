// Packing a product into a folder, as the tarrowin-pack command and tarrowin-build do it.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "product_pack.h"

namespace pack {

// Packs the description into `out_dir` (created if absent), leaving unchanged files
// alone so that what depends on them is not rebuilt: the payload streams, the resource header
// with the licence and banner it names, and the record's resource (RECORD_FILE, vouching for
// no other resource); writes a make-style DEPFILE naming every input when `depfile` is not
// empty. Warnings go to `messages`. Answers the inputs read, the payload streams written and
// the record. Throws PackError for a fault of the description,
// before anything is written but the payload streams.
struct PackWritten {
    std::vector<std::string> inputs;
    std::vector<PayloadFile> payloads;  // their stream files are in `out_dir`
    ProductRecord record;
    std::string codec;                  // the payloads' codec
    // The streams kept in memory instead of in `out_dir`, by their file's name.
    std::map<std::string, std::string> kept_streams;
};
// With `keep_in_memory`, streams stay in memory while they add up to at most that many bytes.
PackWritten write_pack(const std::string& ini, const std::string& out_dir, const std::string& depfile,
                       PackOptions options, std::ostream& messages, std::size_t keep_in_memory = 0);

// Writes through a temporary file and a rename, and only when the bytes differ.
bool write_if_changed(const std::string& path, const std::string& bytes);

// The most threads -j takes: far beyond any machine's cores, short of exhausting one.
const unsigned MAX_THREADS = 1024;

// The number that -j gives, 1 to MAX_THREADS in decimal; nothing for any other text.
std::optional<unsigned> thread_count(const std::string& text);

// Copies the file `from` to `to` the same way, a piece at a time.
bool copy_if_changed(const std::string& from, const std::string& to);

}  // namespace pack
