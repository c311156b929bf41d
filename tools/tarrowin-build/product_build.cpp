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
#include "product_ini.h"
#include "script_compiler.h"
#include "signing.h"
#include "table_writer.h"

namespace fs = std::filesystem;

namespace build {

namespace {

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

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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
    if (run_together({link}, {log}).front() != 0) throw BuildError("linking " + program + " failed:\n" + read_bytes(log));
}

// A program's resource table, from its script with the product's header.
std::vector<std::string> compile_resources(const std::string& script, const std::string& generated,
                                          const std::string& table) {
    rc::CompileOptions options;
    options.include_dirs.push_back(generated);
    try {
        rc::CompiledScript compiled = rc::compile_script(script, options);
        if (!pack::write_if_changed(table, rc::write_table_source(compiled.resources, script)))
            throw BuildError("cannot write " + table);
        return compiled.dependencies;
    } catch (const rc::CompileError& e) {
        throw BuildError(e.what());
    }
}

// Compiles the record and the resource table side by side, then links the program with
// the libraries given.
void compile_and_link(const BuildKit& kit, const std::vector<std::string>& libraries,
                      const std::vector<std::string>& sources, const std::string& program) {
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
        if (statuses[i] != 0) throw BuildError("compiling " + sources[i] + " failed:\n" + read_bytes(logs[i]));

    link_program(kit.compiler, kit.link_flags, objects, libraries, program, program + ".link.log");
}

// A Windows program: windres on the script, the record compiled by the cross compiler,
// linked with the objects compiled for Windows. Its intermediate files are named after it.
void build_windows_program(const WindowsKit& kit, const std::string& script,
                           const std::vector<std::string>& libraries, const std::string& generated,
                           const std::string& program) {
    require_tool(kit.compiler.back(), "the Windows cross compiler");
    require_tool(kit.resource_compiler, "the Windows resource compiler");
    const std::string resources = program + ".res.o";
    const std::string record = program + ".manifest.o";
    const std::string script_dir = fs::path(script).parent_path().string();
    const std::vector<std::vector<std::string>> steps = {
        {kit.resource_compiler, "-I", generated, "-I", script_dir, "-O", "coff", "-o", resources, script},
        compile_command(kit.compiler, kit.compile_flags, generated + "/" + pack::MANIFEST_SOURCE, record),
    };
    const std::vector<std::string> logs = {resources + ".log", record + ".log"};
    std::vector<int> statuses = run_together(steps, logs);
    for (std::size_t i = 0; i < statuses.size(); ++i)
        if (statuses[i] != 0) throw BuildError(steps[i].front() + " failed for the Windows program:\n" + read_bytes(logs[i]));
    link_program(kit.compiler, kit.link_flags, {record, resources}, libraries, program, program + ".link.log");
}

// Writes the files of a packing into a folder of the staging area.
void write_files(const pack::PackOutput& output, const std::string& folder) {
    fs::create_directories(folder);
    for (const auto& [name, bytes] : output.files)
        if (!pack::write_if_changed(folder + "/" + name, bytes)) throw BuildError("cannot write " + folder + "/" + name);
}

// Whether the description asks for Tarrowin's uninstaller ([uninstaller]).
bool wants_uninstaller(const std::string& ini) {
    std::optional<std::string> text = pack::read_host_file(ini);
    if (!text) throw BuildError(ini + ": cannot read the product description");
    try {
        return pack::parse_product_ini(*text, ini).uninstaller.given();
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
}

// The uninstaller, made for the product before it is packed: its record (no payload), then
// the winsim program (`uninstall`) and, with the Windows build, the Windows program, signed
// when asked. Answers the program entry 0 carries, and adds the inputs read.
std::string build_uninstaller(const BuildKit& kit, const Staging& staging, const std::string& ini,
                              const pack::PackOptions& pack_options, const BuildOptions& options,
                              std::vector<std::string>& inputs, std::ostream& messages) {
    const std::string generated = staging.path("uninstaller");
    pack::PackOptions record_options = pack_options;
    record_options.output_dir = generated;
    try {
        write_files(pack::pack_record(ini, record_options), generated);
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
    const std::string table = generated + "/resources.cpp";
    for (const std::string& dependency : compile_resources(kit.uninstaller_script, generated, table))
        if (dependency.rfind(generated, 0) != 0) inputs.push_back(dependency);
    compile_and_link(kit, kit.uninstaller_libraries, {generated + "/" + pack::MANIFEST_SOURCE, table},
                     staging.path("uninstall"));
    if (!kit.windows.present()) {
        // Without its symbols: the program is a twentieth of its size, and packs quickly.
        messages << "tarrowin-build: note: this build tree has no Windows build; entry 0 carries the winsim "
                    "uninstaller\n";
        require_tool(kit.strip, "the host's strip");
        const std::string payload = staging.path("uninstall.stripped");
        const std::string log = payload + ".log";
        if (run_together({{kit.strip, "-o", payload, staging.path("uninstall")}}, {log}).front() != 0)
            throw BuildError("strip failed for the uninstaller:\n" + read_bytes(log));
        return payload;
    }
    const std::string program = staging.path("uninstaller.exe");
    build_windows_program(kit.windows, kit.uninstaller_script, kit.windows.uninstaller_libraries, generated, program);
    if (options.sign_command.empty()) return program;
    const std::string signed_program = staging.path("uninstaller-signed.exe");
    sign_program(options.sign_command, program, signed_program, signed_program + ".log");
    return signed_program;
}

// Moves the programs made into OUTDIR; the winsim uninstaller of an earlier build goes
// when this product has none.
void move_into_place(Staging& staging, const std::string& out_dir) {
    for (const char* program : {"setup", "setup.exe", "uninstall"}) {
        std::error_code error;
        if (!fs::exists(staging.path(program))) {
            if (std::string(program) == "uninstall") fs::remove(out_dir + "/" + program, error);
            continue;
        }
        fs::rename(staging.path(program), out_dir + "/" + program, error);
        if (error) throw BuildError(out_dir + "/" + program + ": cannot move the program into place: " + error.message());
        staging.keep();
    }
}

}  // namespace

void build_product(const std::string& ini, const std::string& out_dir, const BuildOptions& options,
                   std::ostream& messages) {
    const BuildKit kit = read_build_kit(options.kit_path.empty() ? default_kit_path() : options.kit_path);
    if (!options.sign_command.empty()) check_sign_command(options.sign_command);
    const bool uninstaller = wants_uninstaller(ini);
    Staging staging(out_dir);
    const std::string generated = staging.path("generated");

    pack::PackOptions pack_options;
    pack_options.art_dir = kit.art_dir;
    pack_options.threads = options.threads;
    if (options.best) pack_options.encoding.setting = lzhuf::Setting::best;
    pack_options.progress = pack::terminal_progress(stderr);
    std::vector<std::string> inputs;
    if (uninstaller)
        pack_options.uninstaller_program = build_uninstaller(kit, staging, ini, pack_options, options, inputs, messages);
    try {
        const std::vector<std::string> packed = pack::write_pack(ini, generated, "", pack_options, messages);
        inputs.insert(inputs.begin(), packed.begin(), packed.end());
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
    const std::string record = generated + "/" + pack::MANIFEST_SOURCE;
    const std::string table = generated + "/resources.cpp";
    for (const std::string& dependency : compile_resources(kit.script, generated, table))
        if (dependency.rfind(generated, 0) != 0) inputs.push_back(dependency);

    compile_and_link(kit, kit.libraries, {record, table}, staging.path("setup"));
    if (kit.windows.present()) {
        const std::string program = staging.path(options.sign_command.empty() ? "setup.exe" : "unsigned-setup.exe");
        build_windows_program(kit.windows, kit.script, kit.windows.libraries, generated, program);
        if (!options.sign_command.empty())
            sign_program(options.sign_command, program, staging.path("setup.exe"), staging.path("sign-setup.log"));
    } else {
        messages << "tarrowin-build: note: this build tree has no Windows build of the installer; only setup was written\n";
        if (!options.sign_command.empty())
            messages << "tarrowin-build: note: --sign signs Windows programs; this build had none to sign\n";
    }

    if (!options.keep_dir.empty()) {
        fs::create_directories(options.keep_dir);
        std::vector<std::string> kept = {record, table};
        if (uninstaller && kit.windows.present()) kept.push_back(pack_options.uninstaller_program);
        for (const std::string& file : kept) {
            const std::string name = file == pack_options.uninstaller_program ? "uninstaller.exe"
                                                                              : fs::path(file).filename().string();
            if (!pack::write_if_changed(options.keep_dir + "/" + name, read_bytes(file)))
                throw BuildError("cannot write into " + options.keep_dir);
        }
    }
    if (!options.depfile.empty() &&
        !pack::write_if_changed(options.depfile, tools::depfile_text(out_dir + "/setup", inputs)))
        throw BuildError("cannot write " + options.depfile);
    move_into_place(staging, out_dir);
}

}  // namespace build
