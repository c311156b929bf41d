#include "product_build.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "build_error.h"
#include "build_kit.h"
#include "child_process.h"
#include "coff_resource_object.h"
#include "elf_data_object.h"
#include "common/depfile.h"
#include "compile_error.h"
#include "pack_command.h"
#include "pack_error.h"
#include "progress_report.h"
#include "staging_folder.h"
#include "script_compiler.h"
#include "table_writer.h"

namespace fs = std::filesystem;

namespace build {

namespace {

// The winsim program's resources: the table's source, and the object of their data whose
// symbols it names.
const char* const RESOURCE_TABLE = "resources.cpp";
const char* const RESOURCE_DATA = "resources.data.o";
const char* const RESOURCE_SYMBOL = "tarrowin_resource_";

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void require_tool(const std::string& program, const std::string& what) {
    if (!program_exists(program))
        throw BuildError("missing tool: " + what + " '" + program +
                         "' is not on this machine; install it (scripts/install-deps) and build the tree again");
}

// The compiler's command that compiles one source into an object.
std::vector<std::string> compile_command(const std::vector<std::string>& compiler,
                                         const std::vector<std::string>& flags, const std::string& source,
                                         const std::string& object) {
    std::vector<std::string> command = compiler;
    command.insert(command.end(), flags.begin(), flags.end());
    command.insert(command.end(), {"-c", source, "-o", object});
    return command;
}

// The linker's command that links the objects with the libraries into the program.
std::vector<std::string> link_command(const std::vector<std::string>& compiler, const std::vector<std::string>& link_flags,
                                      const std::vector<std::string>& objects, const std::vector<std::string>& libraries,
                                      const std::string& program) {
    std::vector<std::string> link = compiler;
    link.insert(link.end(), link_flags.begin(), link_flags.end());
    link.insert(link.end(), objects.begin(), objects.end());
    link.insert(link.end(), libraries.begin(), libraries.end());
    link.insert(link.end(), {"-o", program});
    return link;
}

// A command of the build, its output kept in a log that a failure shows.
struct Step {
    std::vector<std::string> command;
    std::string log;
    std::string failure;  // what failed, for the message
};

// Runs the steps side by side; throws for the first that failed.
void run_steps(const std::vector<Step>& steps) {
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> logs;
    for (const Step& step : steps) {
        commands.push_back(step.command);
        logs.push_back(step.log);
    }
    const std::vector<int> statuses = run_together(commands, logs);
    for (std::size_t i = 0; i < statuses.size(); ++i)
        if (statuses[i] != 0) throw BuildError(steps[i].failure + " failed:\n" + read_text(steps[i].log));
}

// The product's resources: the installer's script compiled with the product's header, and
// the payload streams as they lie in the generated folder, linked apart from the script so
// that nothing reads one whole.
rc::CompiledScript compile_resources(const BuildKit& kit, const std::string& ini, const std::string& generated,
                                     const std::vector<pack::PayloadFile>& payloads) {
    rc::CompileOptions options;
    options.include_dirs.push_back(generated);
    options.defines[pack::PAYLOADS_APART] = "1";
    try {
        rc::CompiledScript compiled = rc::compile_script(kit.script, options);
        for (const pack::PayloadFile& payload : payloads) {
            rc::CompiledResource r;
            r.type.number = rc::TYPE_RCDATA;
            for (char c : payload.resource_name) r.name.text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            r.where = rc::Location{ini, payload.line};
            r.data_file = generated + "/" + payload.stream_file;
            r.data_file_size = payload.compressed_size;
            rc::add_resource(compiled, std::move(r));
        }
        return compiled;
    } catch (const rc::CompileError& e) {
        throw BuildError(e.what());
    }
}

// The winsim program's resource table and the object of its data, whose symbols it names.
std::vector<std::string> write_host_resources(const BuildKit& kit, const rc::CompiledScript& resources,
                                              const std::string& generated) {
    const std::string table = generated + "/" + RESOURCE_TABLE;
    if (!pack::write_if_changed(table, rc::write_table_source(resources.resources, kit.script, RESOURCE_SYMBOL)))
        throw BuildError("cannot write " + table);
    write_elf_data_object(generated + "/" + RESOURCE_DATA, resources.resources, RESOURCE_SYMBOL);
    return {table, generated + "/" + RESOURCE_DATA};
}

// Both programs at once: the winsim program's record and resource table and the Windows
// program's record compiled side by side, then both linked side by side. The winsim program
// gets no build identifier: computing one reads the whole of each section.
void compile_and_link(const BuildKit& kit, const StagingFolder& staging, const std::string& generated,
                      const std::vector<std::string>& host_resources, const std::string& windows_resources) {
    require_tool(kit.compiler.front(), "the C++ compiler");
    const std::string record = generated + "/" + pack::MANIFEST_SOURCE;
    std::vector<Step> compiles, links;
    std::vector<std::string> host_objects;
    for (const std::string& source : {record, host_resources[0]}) {
        const std::string object = source + ".o";
        compiles.push_back({compile_command(kit.compiler, kit.compile_flags, source, object), object + ".log",
                            "compiling " + source});
        host_objects.push_back(object);
    }
    host_objects.push_back(host_resources[1]);
    std::vector<std::string> link_flags = kit.link_flags;
    link_flags.push_back("-Wl,--build-id=none");
    links.push_back({link_command(kit.compiler, link_flags, host_objects, kit.libraries, staging.path("setup")),
                     staging.path("link.log"), "linking " + staging.path("setup")});

    // The Windows program: the record compiled by the cross compiler and the resources as an
    // object of our own, linked with the installer's objects compiled for Windows.
    if (!windows_resources.empty()) {
        const WindowsKit& windows = kit.windows;
        require_tool(windows.compiler.back(), "the Windows cross compiler");
        const std::string object = staging.path("manifest.win32.o");
        compiles.push_back({compile_command(windows.compiler, windows.compile_flags, record, object), object + ".log",
                            windows.compiler.back() + " for the Windows program"});
        std::vector<std::string> windows_link_flags = windows.link_flags;
        windows_link_flags.push_back(std::string("-Wl,--require-defined=") + RESOURCE_DIRECTORY_SYMBOL);
        links.push_back({link_command(windows.compiler, windows_link_flags, {object, windows_resources},
                                      windows.libraries, staging.path("setup.exe")),
                         staging.path("link-windows.log"), "linking " + staging.path("setup.exe")});
    }
    run_steps(compiles);
    run_steps(links);
    if (!windows_resources.empty()) adopt_resource_section(staging.path("setup.exe"));
}

}  // namespace

void build_product(const std::string& ini, const std::string& out_dir, const BuildOptions& options,
                   std::ostream& messages) {
    const BuildKit kit = read_build_kit(options.kit_path.empty() ? default_kit_path() : options.kit_path);
    if (!pack::read_host_file(ini)) throw BuildError(ini + ": cannot read the product description");
    StagingFolder staging(out_dir);
    const std::string generated = staging.path("generated");

    pack::PackOptions pack_options;
    pack_options.art_dir = kit.art_dir;
    pack_options.threads = options.threads;
    if (options.best) pack_options.encoding.setting = lzhuf::Setting::best;
    pack_options.progress = pack::terminal_progress(stderr);
    pack::PackWritten packed;
    try {
        packed = pack::write_pack(ini, generated, "", pack_options, messages);
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
    std::vector<std::string> inputs = packed.inputs;
    const rc::CompiledScript resources = compile_resources(kit, ini, generated, packed.payloads);
    for (const std::string& dependency : resources.dependencies)
        if (dependency.rfind(generated, 0) != 0) inputs.push_back(dependency);

    const std::string record = generated + "/" + pack::MANIFEST_SOURCE;
    const std::vector<std::string> host_resources = write_host_resources(kit, resources, generated);
    std::string windows_resources;
    if (kit.windows.present()) {
        windows_resources = staging.path("resources.win32.o");
        write_coff_resource_object(windows_resources, resources.resources);
    } else {
        messages << "tarrowin-build: note: this build tree has no Windows build of the installer; only setup was written\n";
    }
    compile_and_link(kit, staging, generated, host_resources, windows_resources);

    if (!options.keep_dir.empty()) {
        fs::create_directories(options.keep_dir);
        for (const std::string& kept : {record, host_resources[0], host_resources[1]})
            if (!pack::copy_if_changed(kept, options.keep_dir + "/" + fs::path(kept).filename().string()))
                throw BuildError("cannot write into " + options.keep_dir);
    }
    if (!options.depfile.empty() &&
        !pack::write_if_changed(options.depfile, tools::depfile_text(out_dir + "/setup", inputs)))
        throw BuildError("cannot write " + options.depfile);

    for (const char* program : {"setup", "setup.exe"}) {
        if (!fs::exists(staging.path(program))) continue;
        std::error_code error;
        fs::rename(staging.path(program), out_dir + "/" + program, error);
        if (error) throw BuildError(out_dir + "/" + program + ": cannot move the program into place: " + error.message());
        staging.keep();
    }
}

}  // namespace build
