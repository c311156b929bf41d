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
#include "product_ini.h"
#include "progress_report.h"
#include "staging_folder.h"
#include "script_compiler.h"
#include "signing.h"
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
    std::string folder;   // where it runs; empty: here
};

// Runs the steps side by side; throws for the first that failed.
void run_steps(const std::vector<Step>& steps) {
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> logs, folders;
    for (const Step& step : steps) {
        commands.push_back(step.command);
        logs.push_back(step.log);
        folders.push_back(step.folder);
    }
    const std::vector<int> statuses = run_together(commands, logs, folders);
    for (std::size_t i = 0; i < statuses.size(); ++i)
        if (statuses[i] != 0) throw BuildError(steps[i].failure + " failed:\n" + read_text(steps[i].log));
}

// A program's resources: its script compiled with the product's header, and the payload
// streams (the installer's) as they lie in the generated folder, linked apart from the script
// so that nothing reads one whole.
rc::CompiledScript compile_resources(const std::string& script, const std::string& ini, const std::string& generated,
                                     const std::vector<pack::PayloadFile>& payloads) {
    rc::CompileOptions options;
    options.include_dirs.push_back(generated);
    options.defines[pack::PAYLOADS_APART] = "1";
    try {
        rc::CompiledScript compiled = rc::compile_script(script, options);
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

// The codec's decoder, then the libraries: the program holds that payload decoder alone.
std::vector<std::string> decoder_and_libraries(const std::map<std::string, std::vector<std::string>>& decoders,
                                               const std::vector<std::string>& libraries, const std::string& codec) {
    auto decoder = decoders.find(codec);
    std::vector<std::string> all = decoder != decoders.end() ? decoder->second : std::vector<std::string>{};
    all.insert(all.end(), libraries.begin(), libraries.end());
    return all;
}

// The winsim program's resource table and the object of its data, whose symbols it names.
std::vector<std::string> write_host_resources(const std::string& script, const rc::CompiledScript& resources,
                                              const std::string& generated) {
    const std::string table = generated + "/" + RESOURCE_TABLE;
    if (!pack::write_if_changed(table, rc::write_table_source(resources.resources, script, RESOURCE_SYMBOL)))
        throw BuildError("cannot write " + table);
    write_elf_data_object(generated + "/" + RESOURCE_DATA, resources.resources, RESOURCE_SYMBOL);
    return {table, generated + "/" + RESOURCE_DATA};
}

// One program of the product in both builds: where each goes and what it is linked with.
struct ProgramBuild {
    std::string host_program;
    std::vector<std::string> host_libraries;
    std::string windows_program;  // empty without the Windows build
    std::vector<std::string> windows_libraries;
};

// Both builds of a program at once: the winsim program's record and resource table and the
// Windows program's record compiled side by side, then both linked side by side. The winsim
// program gets no build identifier: computing one reads the whole of each section.
void compile_and_link(const BuildKit& kit, const std::string& generated, const std::vector<std::string>& host_resources,
                      const std::string& windows_resources, const ProgramBuild& program) {
    require_tool(kit.compiler.front(), "the C++ compiler");
    const std::string record = generated + "/" + pack::MANIFEST_SOURCE;
    std::vector<Step> compiles, links;
    std::vector<std::string> host_objects;
    for (const std::string& source : {record, host_resources[0]}) {
        const std::string object = source + ".o";
        // Compiled in its own folder and named without it: a sanitizing kit writes the source's
        // name into the program, and the staging folder's name changes with every build.
        const fs::path path = fs::absolute(source);
        compiles.push_back({compile_command(kit.compiler, kit.compile_flags, path.filename().string(),
                                            fs::absolute(object).string()),
                            object + ".log", "compiling " + source, path.parent_path().string()});
        host_objects.push_back(object);
    }
    host_objects.push_back(host_resources[1]);
    std::vector<std::string> link_flags = kit.link_flags;
    link_flags.push_back("-Wl,--build-id=none");
    links.push_back({link_command(kit.compiler, link_flags, host_objects, program.host_libraries, program.host_program),
                     program.host_program + ".link.log", "linking " + program.host_program});

    // The Windows program: the record compiled by the cross compiler and the resources as an
    // object of our own, linked with the objects compiled for Windows.
    if (!program.windows_program.empty()) {
        const WindowsKit& windows = kit.windows;
        require_tool(windows.compiler.back(), "the Windows cross compiler");
        const std::string object = program.windows_program + ".manifest.o";
        compiles.push_back({compile_command(windows.compiler, windows.compile_flags, record, object), object + ".log",
                            windows.compiler.back() + " for the Windows program"});
        std::vector<std::string> windows_link_flags = windows.link_flags;
        windows_link_flags.push_back(std::string("-Wl,--require-defined=") + RESOURCE_DIRECTORY_SYMBOL);
        links.push_back({link_command(windows.compiler, windows_link_flags, {object, windows_resources},
                                      program.windows_libraries, program.windows_program),
                         program.windows_program + ".link.log", "linking " + program.windows_program});
    }
    run_steps(compiles);
    run_steps(links);
    if (!program.windows_program.empty()) adopt_resource_section(program.windows_program);
}

// A program's resources as each build links them: the winsim table and data, and with the
// Windows build the COFF object (its path, else empty).
struct ProgramResources {
    std::vector<std::string> host;
    std::string windows;
};

ProgramResources write_resources(const BuildKit& kit, const std::string& script, const rc::CompiledScript& resources,
                                 const std::string& generated, const std::string& windows_object) {
    ProgramResources written{write_host_resources(script, resources, generated), ""};
    if (kit.windows.present()) {
        written.windows = windows_object;
        write_coff_resource_object(written.windows, resources.resources);
    }
    return written;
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

// Writes the files of a packing into a folder of the staging area.
void write_files(const pack::PackOutput& output, const std::string& folder) {
    fs::create_directories(folder);
    for (const auto& [name, bytes] : output.files)
        if (!pack::write_if_changed(folder + "/" + name, bytes)) throw BuildError("cannot write " + folder + "/" + name);
}

// The uninstaller, made for the product before it is packed: its record (no payload), then
// the winsim program (`uninstall`) and, with the Windows build, the Windows program, signed
// when asked. Answers the program entry 0 carries, and adds the inputs read.
std::string build_uninstaller(const BuildKit& kit, const StagingFolder& staging, const std::string& ini,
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
    const rc::CompiledScript resources = compile_resources(kit.uninstaller_script, ini, generated, {});
    for (const std::string& dependency : resources.dependencies)
        if (dependency.rfind(generated, 0) != 0) inputs.push_back(dependency);
    const ProgramResources written =
        write_resources(kit, kit.uninstaller_script, resources, generated, staging.path("uninstaller.res.o"));
    ProgramBuild program{staging.path("uninstall"), kit.uninstaller_libraries, "", kit.windows.uninstaller_libraries};
    if (kit.windows.present()) program.windows_program = staging.path("uninstaller.exe");
    compile_and_link(kit, generated, written.host, written.windows, program);

    if (!kit.windows.present()) {
        // Without its symbols: the program is a twentieth of its size, and packs quickly.
        messages << "tarrowin-build: note: this build tree has no Windows build; entry 0 carries the winsim "
                    "uninstaller\n";
        require_tool(kit.strip, "the host's strip");
        const std::string payload = staging.path("uninstall.stripped");
        run_steps({{{kit.strip, "-o", payload, program.host_program}, payload + ".log", "strip for the uninstaller"}});
        return payload;
    }
    if (options.sign_command.empty()) return program.windows_program;
    const std::string signed_program = staging.path("uninstaller-signed.exe");
    sign_program(options.sign_command, program.windows_program, signed_program, signed_program + ".log");
    return signed_program;
}

// Moves the programs made into OUTDIR; the winsim uninstaller of an earlier build goes
// when this product has none.
void move_into_place(StagingFolder& staging, const std::string& out_dir) {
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
    StagingFolder staging(out_dir);
    const std::string generated = staging.path("generated");

    pack::PackOptions pack_options;
    pack_options.art_dir = kit.art_dir;
    pack_options.threads = options.threads;
    if (options.best) pack_options.encoding.setting = lzhuf::Setting::best;
    pack_options.progress = pack::terminal_progress(stderr);
    std::vector<std::string> inputs;
    if (uninstaller)
        pack_options.uninstaller_program = build_uninstaller(kit, staging, ini, pack_options, options, inputs, messages);
    pack::PackWritten packed;
    try {
        packed = pack::write_pack(ini, generated, "", pack_options, messages);
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
    inputs.insert(inputs.begin(), packed.inputs.begin(), packed.inputs.end());
    const rc::CompiledScript resources = compile_resources(kit.script, ini, generated, packed.payloads);
    for (const std::string& dependency : resources.dependencies)
        if (dependency.rfind(generated, 0) != 0) inputs.push_back(dependency);

    const std::string record = generated + "/" + pack::MANIFEST_SOURCE;
    const ProgramResources written =
        write_resources(kit, kit.script, resources, generated, staging.path("resources.win32.o"));
    ProgramBuild program{staging.path("setup"), decoder_and_libraries(kit.decoders, kit.libraries, packed.codec), "",
                         decoder_and_libraries(kit.windows.decoders, kit.windows.libraries, packed.codec)};
    if (kit.windows.present()) {
        program.windows_program = staging.path(options.sign_command.empty() ? "setup.exe" : "unsigned-setup.exe");
    } else {
        messages << "tarrowin-build: note: this build tree has no Windows build of the installer; only setup was written\n";
        if (!options.sign_command.empty())
            messages << "tarrowin-build: note: --sign signs Windows programs; this build had none to sign\n";
    }
    compile_and_link(kit, generated, written.host, written.windows, program);
    if (kit.windows.present() && !options.sign_command.empty())
        sign_program(options.sign_command, program.windows_program, staging.path("setup.exe"),
                     staging.path("sign-setup.log"));

    if (!options.keep_dir.empty()) {
        fs::create_directories(options.keep_dir);
        std::vector<std::pair<std::string, std::string>> kept;
        for (const std::string& file : {record, written.host[0], written.host[1]})
            kept.push_back({file, fs::path(file).filename().string()});
        if (uninstaller && kit.windows.present()) kept.push_back({pack_options.uninstaller_program, "uninstaller.exe"});
        for (const auto& [file, name] : kept)
            if (!pack::copy_if_changed(file, options.keep_dir + "/" + name))
                throw BuildError("cannot write into " + options.keep_dir);
    }
    if (!options.depfile.empty() &&
        !pack::write_if_changed(options.depfile, tools::depfile_text(out_dir + "/setup", inputs)))
        throw BuildError("cannot write " + options.depfile);
    move_into_place(staging, out_dir);
}

}  // namespace build
