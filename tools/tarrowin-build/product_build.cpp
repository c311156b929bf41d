#include "product_build.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "build_error.h"
#include "build_kit.h"
#include "child_process.h"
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

// Links the objects with the libraries into the program, the linker's output in the log.
void link_program(const std::vector<std::string>& compiler, const std::vector<std::string>& link_flags,
                  const std::vector<std::string>& objects, const std::vector<std::string>& libraries,
                  const std::string& program, const std::string& log) {
    std::vector<std::string> link = compiler;
    link.insert(link.end(), link_flags.begin(), link_flags.end());
    link.insert(link.end(), objects.begin(), objects.end());
    link.insert(link.end(), libraries.begin(), libraries.end());
    link.insert(link.end(), {"-o", program});
    if (run_together({link}, {log}).front() != 0) throw BuildError("linking " + program + " failed:\n" + read_text(log));
}

// The product's resource table, from the installer's script with the product's header.
std::vector<std::string> compile_resources(const BuildKit& kit, const std::string& generated, const std::string& table) {
    rc::CompileOptions options;
    options.include_dirs.push_back(generated);
    try {
        rc::CompiledScript compiled = rc::compile_script(kit.script, options);
        if (!pack::write_if_changed(table, rc::write_table_source(compiled.resources, kit.script)))
            throw BuildError("cannot write " + table);
        return compiled.dependencies;
    } catch (const rc::CompileError& e) {
        throw BuildError(e.what());
    }
}

// Compiles the record and the resource table side by side, then links the program.
void compile_and_link(const BuildKit& kit, const StagingFolder& staging, const std::vector<std::string>& sources,
                      const std::string& program) {
    require_tool(kit.compiler.front(), "the C++ compiler");
    std::vector<std::vector<std::string>> compiles;
    std::vector<std::string> logs, objects;
    for (const std::string& source : sources) {
        const std::string object = source + ".o";
        compiles.push_back(compile_command(kit.compiler, kit.compile_flags, source, object));
        logs.push_back(object + ".log");
        objects.push_back(object);
    }
    std::vector<int> statuses = run_together(compiles, logs);
    for (std::size_t i = 0; i < statuses.size(); ++i)
        if (statuses[i] != 0) throw BuildError("compiling " + sources[i] + " failed:\n" + read_text(logs[i]));

    link_program(kit.compiler, kit.link_flags, objects, kit.libraries, program, staging.path("link.log"));
}

// The Windows program: windres on the same script, the record compiled by the cross
// compiler, linked with the installer's objects compiled for Windows.
void build_windows_program(const WindowsKit& kit, const BuildKit& host, const StagingFolder& staging,
                           const std::string& generated, const std::string& program) {
    require_tool(kit.compiler.back(), "the Windows cross compiler");
    require_tool(kit.resource_compiler, "the Windows resource compiler");
    const std::string resources = staging.path("resources.res.o");
    const std::string record = staging.path("manifest.win32.o");
    const std::string script_dir = fs::path(host.script).parent_path().string();
    const std::vector<std::vector<std::string>> steps = {
        {kit.resource_compiler, "-I", generated, "-I", script_dir, "-O", "coff", "-o", resources, host.script},
        compile_command(kit.compiler, kit.compile_flags, generated + "/" + pack::MANIFEST_SOURCE, record),
    };
    const std::vector<std::string> logs = {resources + ".log", record + ".log"};
    std::vector<int> statuses = run_together(steps, logs);
    for (std::size_t i = 0; i < statuses.size(); ++i)
        if (statuses[i] != 0) throw BuildError(steps[i].front() + " failed for the Windows program:\n" + read_text(logs[i]));
    link_program(kit.compiler, kit.link_flags, {record, resources}, kit.libraries, program,
                 staging.path("link-windows.log"));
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
    std::vector<std::string> inputs;
    try {
        inputs = pack::write_pack(ini, generated, "", pack_options, messages);
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
    const std::string record = generated + "/" + pack::MANIFEST_SOURCE;
    const std::string table = generated + "/resources.cpp";
    for (const std::string& dependency : compile_resources(kit, generated, table))
        if (dependency.rfind(generated, 0) != 0) inputs.push_back(dependency);

    compile_and_link(kit, staging, {record, table}, staging.path("setup"));
    if (kit.windows.present()) build_windows_program(kit.windows, kit, staging, generated, staging.path("setup.exe"));
    else messages << "tarrowin-build: note: this build tree has no Windows build of the installer; only setup was written\n";

    if (!options.keep_dir.empty()) {
        fs::create_directories(options.keep_dir);
        for (const std::string& source : {record, table})
            if (!pack::write_if_changed(options.keep_dir + "/" + fs::path(source).filename().string(), read_text(source)))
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
