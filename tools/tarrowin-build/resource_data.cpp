#include "resource_data.h"

#include <algorithm>
#include <memory>

#include "build_error.h"

namespace build {

ResourceData lay_out(const std::vector<rc::CompiledResource>& resources) {
    ResourceData layout;
    for (const rc::CompiledResource& r : resources) {
        layout.size = (layout.size + 7) / 8 * 8;
        layout.offsets.push_back(layout.size);
        layout.size += r.size();
    }
    return layout;
}

namespace {

void put(std::FILE* out, const void* bytes, std::size_t length, const std::string& out_path) {
    if (length > 0 && std::fwrite(bytes, 1, length, out) != length) throw BuildError("cannot write " + out_path);
}

void put_file(std::FILE* out, const rc::CompiledResource& r, const std::string& out_path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(r.data_file.c_str(), "rb"), std::fclose);
    if (!in) throw BuildError("cannot read " + r.data_file);
    std::vector<char> piece(std::size_t{1} << 18);
    std::uint64_t left = r.data_file_size;
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        if (std::fread(piece.data(), 1, want, in.get()) != want)
            throw BuildError(r.data_file + ": shorter than when it was packed; build again");
        put(out, piece.data(), want, out_path);
        left -= want;
    }
    if (std::fgetc(in.get()) != EOF) throw BuildError(r.data_file + ": longer than when it was packed; build again");
}

}  // namespace

void write_resource_data(std::FILE* out, const std::vector<rc::CompiledResource>& resources, const ResourceData& layout,
                         const std::string& out_path) {
    static const char zeros[8] = {};
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        put(out, zeros, static_cast<std::size_t>(layout.offsets[i] - at), out_path);
        const rc::CompiledResource& r = resources[i];
        if (r.data_file.empty()) put(out, r.data.data(), r.data.size(), out_path);
        else put_file(out, r, out_path);
        at = layout.offsets[i] + r.size();
    }
}

}  // namespace build
