#include "product_build.h"

#include <chrono>
#include <filesystem>
#include <sstream>

#include "build_error.h"
#include "build_kit.h"
#include "common/depfile.h"
#include "common/host_path.h"
#include "outputs.h"
#include "pack_command.h"
#include "pack_error.h"
#include "platform/terminal.h"
#include "product_ini.h"
#include "program_resources.h"
#include "progress_report.h"
#include "signature_check.h"
#include "signing.h"
#include "staging_folder.h"

namespace fs = std::filesystem;

namespace build {

namespace {

// The programs a build writes into OUTDIR.
const char* const SETUP_EXE = "setup.exe";
const char* const SETUP_PREVIEW = "setup";
const char* const UNINSTALL_PREVIEW = "uninstall";
// What --keep keeps.
const char* const KEPT_RECORD = "record.bin";
const char* const KEPT_UNINSTALLER = "uninstaller.exe";
// The payload streams a build keeps in memory rather than in files of its staging folder, in
// all: a product of thousands of small files writes and reads back no file for each, and a
// product of gigabytes holds no more than this.
const std::size_t STREAMS_KEPT_IN_MEMORY = 16 << 20;

// The description, read to learn what the build makes before anything is packed.
pack::ProductDescription read_description(const std::string& ini) {
    try {
        std::optional<std::string> text = pack::read_product_file(ini);
        if (!text) throw BuildError(ini + ": cannot read the product description");
        return pack::parse_product_ini(*text, ini);
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
}

// Packs the description into `folder`: the licence, the pictures' header, and the payload
// streams that do not stay in memory.
pack::PackWritten pack_into(const std::string& ini, const std::string& folder, const pack::PackOptions& options,
                            std::ostream& messages) {
    try {
        return pack::write_pack(ini, folder, "", options, messages, STREAMS_KEPT_IN_MEMORY);
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
}

// The record, the licence and the pictures of a program that carries no payload.
pack::PackWritten pack_record_into(const std::string& ini, const std::string& folder, pack::PackOptions options) {
    options.output_dir = folder;
    try {
        pack::PackOutput output = pack::pack_record(ini, options);
        fs::create_directories(tools::host_path(folder));
        for (const auto& [name, bytes] : output.files)
            if (!pack::write_if_changed(folder + "/" + name, bytes)) throw BuildError("cannot write " + folder + "/" + name);
        return {output.inputs, {}, output.record, output.codec, {}};
    } catch (const pack::PackError& e) {
        throw BuildError(e.what());
    }
}

// A copy of the kit's file, executable as the kit's is.
void copy_program(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::copy_file(tools::host_path(from), tools::host_path(to), fs::copy_options::overwrite_existing, error);
    if (error) throw BuildError(to + ": cannot copy " + from + ": " + error.message());
}

// A program of the product: the prebuilt one with the resources written in, then signed when
// the publisher asks. Answers the record it carries; adds the files its script read to `inputs`.
std::vector<std::uint8_t> make_program(const std::string& prebuilt, const std::string& script,
                                       const std::string& generated, const pack::PackWritten& packed,
                                       const std::string& unsigned_path, const std::string& path,
                                       const BuildOptions& options, std::vector<std::string>& inputs) {
    const ProgramResources resources =
        program_resources(script, generated, packed.payloads, packed.kept_streams, packed.record);
    inputs.insert(inputs.end(), resources.inputs.begin(), resources.inputs.end());
    const std::string written = options.sign_command.empty() ? path : unsigned_path;
    write_program(prebuilt, resources.resources, written);
    if (!options.sign_command.empty()) {
        sign_program(options.sign_command, written, path, path + ".log");
        check_signed_program(written, path, options.sign_command);
    }
    // Runnable where the file system lets Windows programs run (Wine's binfmt), whoever wrote it.
    std::error_code error;
    fs::permissions(tools::host_path(path), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
    return resources.record;
}

// "1,234,567": a size as the summary line gives it.
std::string thousands(std::uintmax_t value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// The line a build ends with on a terminal: what it wrote, how large, in what time.
std::string summary(const std::string& out_dir, const std::vector<std::string>& made, double seconds) {
    std::ostringstream line;
    line << "tarrowin-build: wrote";
    for (std::size_t i = 0; i < made.size(); ++i) {
        std::error_code error;
        const fs::path path = tools::host_path(out_dir) / made[i];
        line << (i ? ", " : " ") << tools::path_text(path) << " (" << thousands(fs::file_size(path, error)) << " bytes)";
    }
    line.setf(std::ios::fixed);
    line.precision(1);
    line << " in " << seconds << " s";
    return line.str();
}

}  // namespace

void build_product(const std::string& ini, const std::string& out_dir, const BuildOptions& options,
                   std::ostream& messages) {
    const auto started = std::chrono::steady_clock::now();
    const BuildKit kit = find_build_kit(options.kit_dir);
    if (!options.sign_command.empty()) check_sign_command(options.sign_command);
    const bool uninstaller = read_description(ini).uninstaller.given();
    // The previews join setup.exe where they run; an uninstaller's preview from an earlier
    // build goes when the product no longer has an uninstaller.
    std::vector<std::string> made{SETUP_EXE}, written{SETUP_EXE}, retired;
    if (kit.previews()) {
        made.push_back(SETUP_PREVIEW);
        if (uninstaller) made.push_back(UNINSTALL_PREVIEW);
        else retired.push_back(UNINSTALL_PREVIEW);
        written.insert(written.end(), {SETUP_PREVIEW, UNINSTALL_PREVIEW});
    }
    check_replaceable(out_dir, written);
    StagingFolder staging(out_dir);

    pack::PackOptions pack_options;
    pack_options.art_dir = kit.art_dir();
    pack_options.banner_font = kit.banner_font();
    pack_options.threads = options.threads;
    if (options.best) pack_options.encoding.setting = lzhuf::Setting::best;
    pack_options.progress = pack::terminal_progress(stderr);
    std::vector<std::string> inputs = kit.files();

    // The uninstaller first: it is entry 0 of what the installer carries.
    if (uninstaller) {
        const std::string generated = staging.path("uninstaller");
        const pack::PackWritten record = pack_record_into(ini, generated, pack_options);
        make_program(kit.uninstaller(), kit.uninstaller_script(), generated, record,
                     staging.path("unsigned-uninstaller.exe"), staging.path(KEPT_UNINSTALLER), options, inputs);
        pack_options.uninstaller_program = staging.path(KEPT_UNINSTALLER);
    }
    const std::string generated = staging.path("generated");
    const pack::PackWritten packed = pack_into(ini, generated, pack_options, messages);
    inputs.insert(inputs.begin(), packed.inputs.begin(), packed.inputs.end());
    const std::vector<std::uint8_t> record = make_program(kit.installer(packed.codec), kit.script(), generated, packed,
                                                          staging.path("unsigned-setup.exe"), staging.path(SETUP_EXE),
                                                          options, inputs);
    if (kit.previews()) {
        copy_program(kit.setup_preview(packed.codec), staging.path(SETUP_PREVIEW));
        if (uninstaller) copy_program(kit.uninstall_preview(packed.codec), staging.path(UNINSTALL_PREVIEW));
    }

    if (!options.keep_dir.empty()) {
        fs::create_directories(tools::host_path(options.keep_dir));
        if (!pack::write_if_changed(options.keep_dir + "/" + KEPT_RECORD, std::string(record.begin(), record.end())) ||
            (uninstaller && !pack::copy_if_changed(staging.path(KEPT_UNINSTALLER), options.keep_dir + "/" + KEPT_UNINSTALLER)))
            throw BuildError("cannot write into " + options.keep_dir);
    }
    // Named after the first output of the build tree's rule (cmake/BuildKit.cmake), which Ninja
    // holds a dependency file to: the preview, or setup.exe where there is none.
    const std::string depfile_target = out_dir + "/" + (kit.previews() ? SETUP_PREVIEW : SETUP_EXE);
    if (!options.depfile.empty() &&
        !pack::write_if_changed(options.depfile, tools::depfile_text(depfile_target, inputs)))
        throw BuildError("cannot write " + options.depfile);
    move_into_place(staging, out_dir, made, retired);
    if (platform::is_terminal(stderr))
        messages << summary(out_dir, made,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count())
                 << "\n";
}

}  // namespace build
