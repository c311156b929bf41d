#include "pe/resource_tree.h"

#include <set>
#include <string>

#include "pe/header_fields.h"
#include "pe/little_endian.h"

namespace pe {

namespace f = fields;

namespace {

// Entries visited plus name characters copied into the list, at most: a few million
// resources with long names stay well below, while a hostile tree whose many leaves share
// 65535-character names stops here rather than fill the memory.
constexpr std::uint64_t kWorkLimit = std::uint64_t{1} << 24;

struct Refusal {
    std::string why;
};

// The resource section's bytes from the directory's root on, and the walk's bookkeeping.
class TreeReader {
public:
    TreeReader(const Image& image, std::span<const std::uint8_t> area) : image_(image), area_(area) {}

    void read(std::vector<Resource>& out) {
        for (const Entry& type_entry : table(0)) {
            path_ = {};
            const ResourceId type = id_of(type_entry, "a type");
            path_.type = &type;
            for (const Entry& name_entry : table(subdirectory(type_entry))) {
                path_.name = nullptr;
                const ResourceId name = id_of(name_entry, "a name");
                path_.name = &name;
                for (const Entry& language_entry : table(subdirectory(name_entry))) {
                    if (language_entry.key & f::kHighBit) throw Refusal{where() + ": a language given by name"};
                    if (language_entry.key > 0xFFFF)
                        throw Refusal{where() + ": language " + std::to_string(language_entry.key) + " above 65535"};
                    path_.language = static_cast<std::int32_t>(language_entry.key);
                    if (language_entry.target & f::kHighBit)
                        throw Refusal{where() + ": a fourth level of directories where the data entry belongs"};
                    out.push_back(data_entry(language_entry.target));
                    out.back().type = type;
                    out.back().name = name;
                    out.back().language = static_cast<std::uint16_t>(language_entry.key);
                    spend(type.name.size() + name.name.size());
                }
                path_.language = -1;
            }
        }
    }

private:
    struct Entry {
        std::uint32_t key;     // an id, or the name's offset with the high bit
        std::uint32_t target;  // a table's offset with the high bit, or a data entry's
    };

    // Where the walk is, for messages: built only when one is needed.
    struct Path {
        const ResourceId* type = nullptr;
        const ResourceId* name = nullptr;
        std::int32_t language = -1;
    };

    static std::string shown(const ResourceId& id) {
        if (id.name.size() <= 64) return describe(id);
        return describe(ResourceId::named(id.name.substr(0, 64))) + "...";
    }

    std::string where() const {
        if (!path_.type) return "the root directory";
        std::string text = "type " + shown(*path_.type);
        if (path_.name) text += ", name " + shown(*path_.name);
        if (path_.language >= 0) text += ", language " + std::to_string(path_.language);
        return text;
    }

    // `what` (of where the walk is, unless `of_path` is false) must lie in the section.
    void need(std::uint64_t at, std::uint64_t size, const char* what, bool of_path = true) const {
        if (at > area_.size() || size > area_.size() - at)
            throw Refusal{std::string(what) + (of_path ? " of " + where() : "") +
                          " lies outside the resource section's raw data"};
    }

    void spend(std::uint64_t units) {
        work_ += units;
        if (work_ > kWorkLimit)
            throw Refusal{"the resource directory asks for too much work (over " + std::to_string(kWorkLimit) +
                          " entries and name characters)"};
    }

    // The entries of the table at `offset`, each table visited once: a directory that leads
    // back up, or two that share one below, is refused, so the walk ends for any input.
    std::vector<Entry> table(std::uint32_t offset) {
        need(offset, f::kResourceTableSize, "the directory table");
        if (!visited_.insert(offset).second)
            throw Refusal{"the directory table of " + where() + " is reached twice (a loop or a shared subtree)"};
        const std::uint64_t count = std::uint64_t{get16(area_, offset + f::kResourceTableNamedCount)} +
                                    get16(area_, offset + f::kResourceTableIdCount);
        need(offset + f::kResourceTableSize, count * f::kResourceEntrySize, "the entries");
        spend(count + 1);
        std::vector<Entry> entries;
        entries.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::size_t at = offset + f::kResourceTableSize + f::kResourceEntrySize * i;
            entries.push_back(Entry{get32(area_, at), get32(area_, at + 4)});
        }
        return entries;
    }

    std::uint32_t subdirectory(const Entry& e) const {
        if (!(e.target & f::kHighBit)) throw Refusal{where() + ": a data entry where a directory belongs"};
        return e.target & ~f::kHighBit;
    }

    ResourceId id_of(const Entry& e, const char* what) {
        if (!(e.key & f::kHighBit)) {
            if (e.key > 0xFFFF) throw Refusal{std::string(what) + " id " + std::to_string(e.key) + " above 65535"};
            return ResourceId::of(static_cast<std::uint16_t>(e.key));
        }
        const std::uint32_t at = e.key & ~f::kHighBit;
        const std::string name_of = std::string("the name of ") + what;
        need(at, 2, name_of.c_str(), false);
        const std::uint32_t length = get16(area_, at);
        need(at + 2, std::uint64_t{length} * 2, name_of.c_str(), false);
        if (length == 0) throw Refusal{std::string(what) + " with an empty name"};
        spend(length);
        std::u16string name;
        name.reserve(length);
        for (std::uint32_t i = 0; i < length; ++i) name += static_cast<char16_t>(get16(area_, at + 2 + 2 * i));
        return ResourceId::named(std::move(name));
    }

    Resource data_entry(std::uint32_t at) const {
        need(at, f::kResourceDataEntrySize, "the data entry");
        Resource r;
        r.rva = get32(area_, at);
        r.size = get32(area_, at + 4);
        r.code_page = get32(area_, at + 8);
        const std::optional<std::uint64_t> offset = image_.file_offset(r.rva, r.size);
        if (!offset)
            throw Refusal{where() + ": its data (" + std::to_string(r.size) + " bytes at RVA " + std::to_string(r.rva) +
                          ") lies outside its section's raw data"};
        r.file_offset = *offset;
        return r;
    }

    const Image& image_;
    std::span<const std::uint8_t> area_;
    std::set<std::uint32_t> visited_;
    Path path_;
    std::uint64_t work_ = 0;
};

}  // namespace

Result<std::vector<Resource>> read_resources(const Image& image, std::span<const std::uint8_t> file) {
    using R = Result<std::vector<Resource>>;
    const DataDirectory directory = image.directory(fields::kResourceDirectory);
    if (directory.rva == 0) return R::success({});
    const Section* section = image.section_holding(directory.rva);
    if (!section || directory.rva - section->virtual_address >= section->raw_size)
        return R::failure("the resource directory (RVA " + std::to_string(directory.rva) +
                          ") lies in no section's raw data");
    // The reader checked that the section's raw data lies inside the file.
    const std::uint32_t into = directory.rva - section->virtual_address;
    const auto area = file.subspan(std::size_t{section->raw_offset} + into, section->raw_size - into);
    std::vector<Resource> resources;
    try {
        TreeReader(image, area).read(resources);
    } catch (const Refusal& r) {
        return R::failure("a damaged resource directory: " + r.why);
    }
    return R::success(std::move(resources));
}

}  // namespace pe
