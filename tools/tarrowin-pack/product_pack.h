// From the product description to what a product's programs carry: the record with the
// texts of the build, one payload stream per entry (one for all with LZMA), and the header
// that gives the resource script the product's page texts, pictures, icons and licence.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host_file.h"
#include "lzhuf_encoder.h"
#include "payload_stream.h"
#include "record_resource.h"

namespace pack {

// How far the compression is, reported while it runs.
struct PackProgress {
    std::size_t files_done = 0, files_total = 0;
    std::uint64_t bytes_done = 0;  // read from the sources so far, before compression
    double seconds = 0;            // since the compression started
};

struct PackOptions {
    std::string art_dir;     // the default pictures and icons
    std::string banner_font; // the letters of the default banner (banner_font.h)
    std::string output_dir;  // where the files will be written; the resource header names them there
    unsigned threads = 0;    // 0: one for each core
    lzhuf::Options encoding;  // release packing takes the encoder's best setting
    std::function<void(const PackProgress&)> progress;  // called now and then, and once at the end
    SinkOpener streams;  // where the payload streams go; none given: into PackOutput::files
    std::string uninstaller_program;  // the uninstaller tarrowin-build made, for [uninstaller]
};

// One entry's compressed stream, as the program's payload resource.
struct PayloadFile {
    std::string resource_name;  // as the description spells it
    int line = 0;               // of the description, where the entry names it
    std::string stream_file;    // name in the output folder
    std::uint32_t compressed_size = 0;
};

struct PackOutput {
    std::map<std::string, std::string> files;  // name in the output folder -> bytes
    std::vector<PayloadFile> payloads;         // in the entries' order; one for all of an LZMA product's
    ProductRecord record;                      // vouching for no resource yet
    std::string codec;                         // the payloads' codec: CODEC_LZHUF or CODEC_LZMA
    std::vector<std::string> inputs;           // the description and every file read
    std::vector<std::string> warnings;         // "<file>:<line>: warning: ..." and "...: note: ..."
};

// Names of the fixed outputs.
inline const char* const RECORD_FILE = "record.bin";  // the record's resource, as tarrowin-pack writes it
inline const char* const PRODUCT_HEADER = "product.rh";
inline const char* const LICENSE_FILE = "product-license.txt";
inline const char* const BANNER_FILE = "default-banner.bmp";

// The absolute form of a host path (the current folder before a relative one), as the
// generated files name the product's files: the resource compilers look for a relative
// name beside the script that includes it, far from the description.
std::string absolute_path(const std::string& path);

// Throws PackError for a malformed description, an unreadable file or a broken constraint;
// a source too large for the record is refused before any source is read. The output is
// the same whatever the number of threads. The description, licence and pictures are read
// whole with `reader`, the payload sources a piece at a time as `open_source` opens them.
PackOutput pack_product(const std::string& ini_path, const PackOptions& options, const FileReader& reader,
                        const SourceOpener& open_source);

// The same with every file read whole through `reader`, as the tests give files from memory.
PackOutput pack_product(const std::string& ini_path, const PackOptions& options, const FileReader& reader);

// The record and the resource header, with their licence and banner files, but no payload:
// what a program needs that carries the record and not the files (the uninstaller).
// The record's sizes are 0. Checks the description as pack_product does.
PackOutput pack_record(const std::string& ini_path, const PackOptions& options,
                       const FileReader& reader = read_product_file);

}  // namespace pack
