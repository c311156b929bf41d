#include "pack_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/depfile.h"
#include "common/host_path.h"
#include "pack_error.h"

namespace pack {

bool write_if_changed(const std::string& path, const std::string& bytes) {
    if (std::optional<std::string> old = read_host_file(path); old && *old == bytes) return true;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(tools::host_path(temporary), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << bytes;
        if (!out.flush()) return false;
    }
    // std::filesystem's rename replaces the file on Windows too, where the C library's does not.
    std::error_code error;
    std::filesystem::rename(tools::host_path(temporary), tools::host_path(path), error);
    return !error;
}

std::optional<unsigned> thread_count(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned count = static_cast<unsigned>(std::stoul(text));
    if (count < 1 || count > MAX_THREADS) return std::nullopt;
    return count;
}

bool copy_if_changed(const std::string& from, const std::string& to) {
    if (same_file_bytes(from, to)) return true;
    std::error_code error;
    const std::string temporary = to + ".tmp";
    std::filesystem::copy_file(tools::host_path(from), tools::host_path(temporary),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error) std::filesystem::rename(tools::host_path(temporary), tools::host_path(to), error);
    return !error;
}

PackWritten write_pack(const std::string& ini, const std::string& out_dir, const std::string& depfile,
                       PackOptions options, std::ostream& messages, std::size_t keep_in_memory) {
    options.output_dir = absolute_path(out_dir);
    std::error_code error;
    std::filesystem::create_directory(tools::host_path(out_dir), error);
    std::map<std::string, std::string> kept;
    options.streams = keep_in_memory ? streams_kept_within(keep_in_memory, kept, out_dir) : streams_into_folder(out_dir);
    PackOutput output = pack_product(ini, options, read_product_file, open_host_source);
    for (const std::string& warning : output.warnings) messages << warning << "\n";
    const std::vector<std::uint8_t> record = record_resource(output.record, {});
    output.files[RECORD_FILE].assign(record.begin(), record.end());
    for (const auto& [name, bytes] : output.files)
        if (!write_if_changed(out_dir + "/" + name, bytes)) throw PackError("cannot write " + out_dir + "/" + name);
    if (!depfile.empty() && !write_if_changed(depfile, tools::depfile_text(out_dir + "/" + RECORD_FILE, output.inputs)))
        throw PackError("cannot write " + depfile);
    return {output.inputs, output.payloads, output.record, output.codec, std::move(kept)};
}

}  // namespace pack
