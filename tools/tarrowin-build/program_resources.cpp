#include "program_resources.h"

#include <fstream>
#include <iterator>

#include "build_error.h"
#include "pe/program_writer.h"
#include "record_resource.h"
#include "script_compiler.h"

namespace build {

namespace {

pe::ResourceId resource_id(const rc::ResourceId& id) {
    return id.is_text() ? pe::ResourceId::from_windows1252(id.text) : pe::ResourceId::of(id.number);
}

pe::ResourceInput resource_input(const rc::CompiledResource& r) {
    pe::ResourceInput input;
    input.type = resource_id(r.type);
    input.name = resource_id(r.name);
    input.language = r.language;
    input.bytes = r.data;
    return input;
}

// The script's resources, each vouched for by the record. Their types are all numbers, as
// the record lists them.
std::vector<ResourceCheck> checks_of(const rc::CompiledScript& compiled) {
    std::vector<ResourceCheck> checks;
    for (const rc::CompiledResource& r : compiled.resources) {
        if (r.type.is_text() || (r.name.is_text() && r.name.text.size() >= ENTRY_RESOURCE_NAME_SIZE))
            throw BuildError(r.where.file + ":" + std::to_string(r.where.line) +
                             ": the record vouches only for resources of a numbered type and a name of at most " +
                             std::to_string(ENTRY_RESOURCE_NAME_SIZE - 1) + " characters");
        checks.push_back(pack::resource_check(r.type.number, r.name.is_text() ? 0 : r.name.number, r.name.text, r.data));
    }
    return checks;
}

// A payload stream as its resource: the bytes the packing kept, or the file it wrote, copied a
// piece at a time.
pe::ResourceInput payload_input(const std::string& generated, const pack::PayloadFile& payload,
                                const std::map<std::string, std::string>& kept) {
    pe::ResourceInput input;
    input.type = pe::ResourceId::of(rc::TYPE_RCDATA);
    std::string name;
    for (char c : payload.resource_name) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    input.name = pe::ResourceId::from_windows1252(name);
    if (const auto stream = kept.find(payload.stream_file); stream != kept.end()) {
        input.bytes.assign(stream->second.begin(), stream->second.end());
        return input;
    }
    input.file = generated + "/" + payload.stream_file;
    input.file_size = payload.compressed_size;
    return input;
}

}  // namespace

ProgramResources program_resources(const std::string& script, const std::string& generated,
                                   const std::vector<pack::PayloadFile>& payloads,
                                   const std::map<std::string, std::string>& kept_streams, const pack::ProductRecord& record) {
    rc::CompileOptions options;
    options.include_dirs.push_back(generated);
    rc::CompiledScript compiled;
    try {
        compiled = rc::compile_script(script, options);
    } catch (const rc::CompileError& e) {
        throw BuildError(e.what());
    }
    ProgramResources program;
    for (const std::string& dependency : compiled.dependencies)
        if (dependency.rfind(generated, 0) != 0) program.inputs.push_back(dependency);
    program.record = pack::record_resource(record, checks_of(compiled));
    for (const rc::CompiledResource& r : compiled.resources) program.resources.push_back(resource_input(r));
    for (const pack::PayloadFile& payload : payloads) program.resources.push_back(payload_input(generated, payload, kept_streams));
    pe::ResourceInput record_input;
    record_input.type = pe::ResourceId::of(rc::TYPE_RCDATA);
    record_input.name = pe::ResourceId::of(PRODUCT_RECORD_ID);
    record_input.bytes = program.record;
    program.resources.push_back(std::move(record_input));
    return program;
}

void write_program(const std::string& program, const std::vector<pe::ResourceInput>& resources,
                   const std::string& output) {
    std::ifstream in(program, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) throw BuildError(program + ": cannot read the prebuilt program");
    const std::string error = pe::write_with_resources(bytes, program, resources, output);
    if (!error.empty()) throw BuildError(error);
}

}  // namespace build
