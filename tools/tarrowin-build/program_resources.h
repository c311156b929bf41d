// A product's program as tarrowin-build makes it: the resources of the program's script,
// compiled with the product's header, the product's payloads, and the record that vouches for
// every one of them, written as the resource section of a copy of the prebuilt program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pe/resource_section.h"
#include "product_pack.h"

namespace build {

struct ProgramResources {
    std::vector<pe::ResourceInput> resources;  // the script's, the payloads, the record
    std::vector<std::uint8_t> record;          // the record's resource
    std::vector<std::string> inputs;           // the files the script read
};

// Compiles `script` with the header and files the packing wrote into `generated`, adds the
// payload streams (kept in memory, or lying there) and the record, vouching for the script's
// resources. Throws BuildError for a fault of the script or of a resource.
ProgramResources program_resources(const std::string& script, const std::string& generated,
                                   const std::vector<pack::PayloadFile>& payloads,
                                   const std::map<std::string, std::string>& kept_streams, const pack::ProductRecord& record);

// Writes `output`: the prebuilt program `program` with the resources as its resource section.
// Throws BuildError when it is no program to write into or the output cannot be written.
void write_program(const std::string& program, const std::vector<pe::ResourceInput>& resources,
                   const std::string& output);

}  // namespace build
