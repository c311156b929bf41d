#include "product_trees.h"

#include <algorithm>
#include <filesystem>

#include "common/host_path.h"
#include "common/quoted_value.h"
#include "common/utf8.h"
#include "core/manifest.h"
#include "host_file.h"
#include "manifest_checks.h"
#include "pack_error.h"

namespace pack {

namespace {

namespace fs = std::filesystem;

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_ascii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return upper_ascii(c); });
    return text;
}

// A file of a tree: its path below the tree's folder as Windows reads it and as the host
// names it.
struct TreeFile {
    std::string path;       // levels joined by backslashes
    std::string host_path;  // levels joined by slashes
};

class TreeWalk {
public:
    TreeWalk(const ProductDescription& product, const TreeDescription& tree, const std::string& root,
             std::vector<std::string>& folders_read)
        : product_(product), tree_(tree), root_(root), folders_read_(folders_read) {}

    // Every file below the folder `host_path` (empty: the tree's own folder).
    void walk(const std::string& path, const std::string& host_path) {
        const std::string folder = host_path.empty() ? root_ : root_ + "/" + host_path;
        folders_read_.push_back(folder);
        std::error_code error;
        std::vector<std::string> names;
        for (fs::directory_iterator it(tools::host_path(folder), error), end; !error && it != end; it.increment(error))
            names.push_back(tools::path_text(it->path().filename()));
        if (error) refuse("tree folder unreadable", folder, "cannot be listed (" + error.message() + ")");
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string inner = path.empty() ? name : path + "\\" + name;
            const std::string host_inner = host_path.empty() ? name : host_path + "/" + name;
            take(inner, host_inner);
        }
    }

    std::vector<TreeFile>& files() { return files_; }

private:
    [[noreturn]] void refuse(const std::string& rule, const std::string& host_path, const std::string& detail) const {
        fail_at(product_.path, tree_.source.line,
                rule + ": " + tools::quoted_path(host_path) + " " + detail);
    }

    bool excluded(const std::string& path) const {
        for (const std::string& pattern : tree_.patterns)
            if (matches_pattern(path, pattern)) return true;
        return false;
    }

    // One name of a folder: a file taken, a folder walked, anything else refused, unless a
    // pattern leaves it out (a folder by its path and a backslash).
    void take(const std::string& path, const std::string& host_path) {
        const std::string shown = root_ + "/" + host_path;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(tools::host_path(shown), error);
        if (error || !fs::exists(status)) refuse("tree file unreadable", shown, "cannot be read");
        const bool folder = fs::is_directory(status);
        if (excluded(path) || (folder && excluded(path + "\\"))) return;
        if (fs::is_symlink(status))
            refuse("link inside a tree", shown,
                   "is a symbolic link; a tree installs the regular files below its folder and follows no link "
                   "(exclude it, or put what it leads to in its place)");
        check_name(host_path.substr(host_path.find_last_of('/') + 1), shown);
        if (folder) {
            walk(path, host_path);
        } else if (fs::is_regular_file(status)) {
            files_.push_back({path, host_path});
        } else {
            refuse("not a regular file in a tree", shown,
                   "is " + kind_of(status.type()) + "; a tree installs regular files only (exclude it)");
        }
    }

    // A host name as one level of a Windows path: printable ASCII, and a file name Windows takes.
    void check_name(const std::string& name, const std::string& shown) const {
        for (std::size_t i = 0; i < name.size();) {
            char32_t letter = 0;
            const std::size_t length = tools::read_utf8(name, i, letter);
            const unsigned char byte = static_cast<unsigned char>(name[i]);
            if (length == 1 && byte >= 0x20 && byte <= 0x7E) {
                ++i;
                continue;
            }
            std::string what = length == 0 ? "a byte that is not UTF-8" : "'" + name.substr(i, length) + "'";
            if (length == 1 && byte < 0x20) what = "a control character";
            refuse("name not valid in a tree", shown,
                   "holds " + what + ", which is not printable ASCII: the installer writes names through the "
                   "system's ANSI code page, which differs between Windows languages, so any other letter could "
                   "arrive as a different one");
        }
        std::string why;
        if (!is_file_name_component(name, why)) refuse("name not valid in a tree", shown, why);
    }

    const ProductDescription& product_;
    const TreeDescription& tree_;
    const std::string root_;
    std::vector<std::string>& folders_read_;
    std::vector<TreeFile> files_;
};

std::string join(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/' || tools::host_path(name).is_absolute() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool matches_pattern(const std::string& path, const std::string& pattern) {
    // The classic greedy match with one point to return to: the last '*' and where its run ended.
    std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < path.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || upper_ascii(pattern[p]) == upper_ascii(path[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void add_tree_entries(ProductDescription& product, const std::string& folder, std::vector<std::string>& folders_read) {
    for (const TreeDescription& tree : product.trees) {
        const std::string root = join(folder, tree.source.text);
        std::error_code error;
        if (!fs::is_directory(tools::host_path(root), error))
            fail_at(product.path, tree.source.line,
                    "tree folder missing: source " + tools::quoted_value(tree.source.text, '\'') + " names " +
                        tools::quoted_path(root) + ", which is no folder");
        TreeWalk walk(product, tree, root, folders_read);
        walk.walk("", "");
        std::vector<TreeFile>& files = walk.files();
        // Paths compared without regard to case, as Windows compares them; a tie (names that
        // differ only in case, which the checks refuse) by their bytes, so the order is total.
        std::sort(files.begin(), files.end(), [](const TreeFile& a, const TreeFile& b) {
            const std::string x = upper_ascii(a.path), y = upper_ascii(b.path);
            return x != y ? x < y : a.path < b.path;
        });
        const DWORD flags = (tree.windows ? ENTRY_TO_WINDOWS_DIR : ENTRY_IN_PROGRAM_DIR) |
                            (tree.write_always ? ENTRY_ALWAYS_WRITE : 0);
        for (const TreeFile& file : files) {
            EntryDescription e;
            e.file_name = TextValue{tree.into.given() ? tree.into.text + "\\" + file.path : file.path, tree.source.line,
                                    "source"};
            e.flags = CountValue{static_cast<long>(flags), tree.to.given() ? tree.to.line : tree.line, "to"};
            e.resource_name = TextValue{"FILE" + std::to_string(product.entries.size()), tree.line, "resource"};
            e.shortcut_name = TextValue{"-", tree.line, "shortcut"};
            e.source = TextValue{join(tree.source.text, file.host_path), tree.source.line, "source"};
            e.line = tree.line;
            e.from_tree = true;
            product.entries.push_back(std::move(e));
        }
    }
}

}  // namespace pack
