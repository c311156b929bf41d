// Reads a resource script and produces its resources in binary form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compile_error.h"
#include "file_reader.h"

namespace rc {

// Resource types by their numbers.
const std::uint16_t TYPE_BITMAP = 2;
const std::uint16_t TYPE_ICON = 3;
const std::uint16_t TYPE_DIALOG = 5;
const std::uint16_t TYPE_RCDATA = 10;
const std::uint16_t TYPE_GROUP_ICON = 14;
const std::uint16_t TYPE_VERSION = 16;
const std::uint16_t TYPE_MANIFEST = 24;

// A type or name: a number, or a text stored in upper case.
struct ResourceId {
    std::uint16_t number = 0;
    std::string text;

    bool is_text() const { return !text.empty(); }
    bool operator<(const ResourceId& o) const {
        return is_text() != o.is_text() ? !is_text() : (is_text() ? text < o.text : number < o.number);
    }
    bool operator==(const ResourceId& o) const { return number == o.number && text == o.text; }
};

// English (United States), the language every resource compiler gives a script without a
// LANGUAGE statement.
const std::uint16_t DEFAULT_LANGUAGE = 0x0409;

struct CompiledResource {
    ResourceId type;
    ResourceId name;
    std::vector<std::uint8_t> data;
    Location where;
    std::uint16_t language = DEFAULT_LANGUAGE;
    // Data too large to hold: the bytes of this host file, read as they are written out.
    // The script compiler never makes these; tarrowin-build adds the payload streams so.
    std::string data_file;
    std::uint64_t data_file_size = 0;

    std::uint64_t size() const { return data_file.empty() ? data.size() : data_file_size; }
};

struct CompileOptions {
    std::vector<std::string> include_dirs;
    std::map<std::string, std::string> defines;
};

struct CompiledScript {
    std::vector<CompiledResource> resources;
    std::vector<std::string> dependencies;  // every file read: scripts, headers, data files
};

// Adds `resource` unless one of its type and name is there already: then throws
// CompileError at the resource's place, naming the first one's.
void add_resource(CompiledScript& script, CompiledResource resource);

// Throws CompileError naming the file and line of the first fault.
CompiledScript compile_script(const std::string& path, const CompileOptions& options,
                              const FileReader& reader = read_host_file);

}  // namespace rc
