#include "kernel/module_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <span>

#include "machine/code_page.h"
#include "pe/image.h"
#include "pe/resource_tree.h"
#include "winsim/resource_table.h"

namespace winsim::kernel {

namespace {

// A resource name as the table keeps it: Windows-1252 in upper case, as FindResourceA
// compares them; a letter the code page cannot spell becomes one no name given through the
// ANSI call can match.
std::string ansi_name(const std::u16string& name) {
    std::string text;
    for (char16_t unit : name) {
        const std::optional<unsigned char> c = machine::unicode_to_ansi(unit);
        text.push_back(static_cast<char>(c ? machine::ansi_upper(*c) : 0x7F));
    }
    return text;
}

// The bytes of the module and the table over them, kept for the rest of the process.
class ModuleFile {
public:
    ~ModuleFile() {
        if (mapping_) munmap(mapping_, mapped_size_);
    }

    bool map(const std::string& path, std::string& error) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (fd >= 0) close(fd);
            error = path + ": cannot read the Windows program";
            return false;
        }
        mapped_size_ = std::size_t(info.st_size);
        void* mapped = mapped_size_ ? mmap(nullptr, mapped_size_, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
        close(fd);
        if (mapped == MAP_FAILED) {
            error = path + ": cannot map the Windows program";
            return false;
        }
        mapping_ = mapped;
        bytes_ = {static_cast<const unsigned char*>(mapped), mapped_size_};
        return true;
    }

    void hold(std::vector<unsigned char> program) {
        owned_ = std::move(program);
        bytes_ = {owned_.data(), owned_.size()};
    }

    bool read_resources(const std::string& name, std::string& error) {
        const pe::Result<pe::Image> image = pe::read_image(bytes_);
        if (!image) {
            error = name + ": " + image.error;
            return false;
        }
        const pe::Result<std::vector<pe::Resource>> resources = pe::read_resources(*image, bytes_);
        if (!resources) {
            error = name + ": " + resources.error;
            return false;
        }
        names_.reserve(2 * resources->size());
        for (const pe::Resource& r : *resources)
            table_.push_back({key_of(r.type), key_of(r.name), bytes_.data() + r.file_offset, r.size});
        return true;
    }

    ResourceTable table() const { return {table_.data(), table_.size()}; }

private:
    ResourceKey key_of(const pe::ResourceId& id) {
        if (!id.is_name()) return {id.number, nullptr};
        names_.push_back(ansi_name(id.name));
        return {0, names_.back().c_str()};
    }

    void* mapping_ = nullptr;
    std::size_t mapped_size_ = 0;
    std::vector<unsigned char> owned_;
    std::span<const unsigned char> bytes_;
    std::vector<std::string> names_;  // reserved once: the keys point into it
    std::vector<Resource> table_;
};

std::unique_ptr<ModuleFile> module;

bool take(std::unique_ptr<ModuleFile> file, const std::string& name, std::string& error) {
    if (!file->read_resources(name, error)) return false;
    register_module_resources(file->table());
    module = std::move(file);
    return true;
}

}  // namespace

bool load_module_file(const std::string& path, std::string& error) {
    auto file = std::make_unique<ModuleFile>();
    return file->map(path, error) && take(std::move(file), path, error);
}

bool load_module_image(std::vector<unsigned char> program, const std::string& name, std::string& error) {
    auto file = std::make_unique<ModuleFile>();
    file->hold(std::move(program));
    return take(std::move(file), name, error);
}

}  // namespace winsim::kernel
