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

// The staging folder and, when this build made it, OUTDIR itself: removed unless the
// build got through, so that a failure leaves nothing half-written behind.
class Staging {
public:
    explicit Staging(const std::string& out_dir) {
        std::error_code error;
        created_out_dir_ = !fs::exists(out_dir, error);
        fs::create_directories(out_dir, error);
        if (error) throw BuildError(out_dir + ": cannot create the output folder: " + error.message());
        std::string pattern = out_dir + "/.tarrowin-build-XXXXXX";
        if (!mkdtemp(pattern.data())) throw BuildError(out_dir + ": cannot create a staging folder in it");
        folder_ = pattern;
        out_dir_ = out_dir;
    }
    ~Staging() {
        std::error_code error;
        fs::remove_all(folder_, error);
        if (!kept_ && created_out_dir_) fs::remove_all(out_dir_, error);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    void keep() { kept_ = true; }

private:
    std::string folder_, out_dir_;
    bool created_out_dir_ = false;
    bool kept_ = false;
};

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

// Compiles the record and the resource table side by side, then links the program with the
// resources' data. No build identifier: computing one reads the whole of each section.
void compile_and_link(const BuildKit& kit, const Staging& staging, const std::vector<std::string>& sources,
                      const std::string& data_object, const std::string& program) {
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

    objects.push_back(data_object);
    std::vector<std::string> link_flags = kit.link_flags;
    link_flags.push_back("-Wl,--build-id=none");
    link_program(kit.compiler, link_flags, objects, kit.libraries, program, staging.path("link.log"));
}

// The Windows program: the record compiled by the cross compiler and the resources as an
// object of our own, linked with the installer's objects compiled for Windows.
void build_windows_program(const WindowsKit& kit, const Staging& staging, const rc::CompiledScript& resources,
                           const std::string& generated, const std::string& program) {
    require_tool(kit.compiler.back(), "the Windows cross compiler");
    const std::string resource_object = staging.path("resources.win32.o");
    const std::string record = staging.path("manifest.win32.o");
    write_coff_resource_object(resource_object, resources.resources);
    const std::string log = record + ".log";
    if (run_together({compile_command(kit.compiler, kit.compile_flags, generated + "/" + pack::MANIFEST_SOURCE, record)},
                     {log})
            .front() != 0)
        throw BuildError(kit.compiler.back() + " failed for the Windows program:\n" + read_text(log));
    link_program(kit.compiler, kit.link_flags, {record, resource_object}, kit.libraries, program,
                 staging.path("link-windows.log"));
}

}  // namespace

void build_product(const std::string& ini, const std::string& out_dir, const BuildOptions& options,
                   std::ostream& messages) {
    const BuildKit kit = read_build_kit(options.kit_path.empty() ? default_kit_path() : options.kit_path);
    if (!pack::read_host_file(ini)) throw BuildError(ini + ": cannot read the product description");
    Staging staging(out_dir);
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
    compile_and_link(kit, staging, {record, host_resources[0]}, host_resources[1], staging.path("setup"));
    if (kit.windows.present()) build_windows_program(kit.windows, staging, resources, generated, staging.path("setup.exe"));
    else messages << "tarrowin-build: note: this build tree has no Windows build of the installer; only setup was written\n";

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
