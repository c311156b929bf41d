#include "uninstaller_section.h"

#include "common/quoted_value.h"
#include "core/manifest.h"
#include "pack_error.h"
#include "product_ini.h"

namespace pack {

void read_uninstaller_key(ProductDescription& product, const std::string& key, const std::string& value, int line) {
    UninstallerDescription& uninstaller = product.uninstaller;
    if (key == "file") uninstaller.file = TextValue{to_windows1252(value, product.path, line), line, key};
    else if (key == "shortcut") uninstaller.shortcut = TextValue{to_windows1252(value, product.path, line), line, key};
    else fail_at(product.path, line,
                 "unknown key " + tools::quoted_value(key, '\'') + " in [uninstaller]: the keys are file and shortcut");
}

void add_uninstaller_entry(ProductDescription& product) {
    const UninstallerDescription& uninstaller = product.uninstaller;
    if (!uninstaller.given()) return;
    if (!uninstaller.file.given()) fail_at(product.path, uninstaller.line, "[uninstaller] lacks 'file'");
    EntryDescription entry;
    entry.file_name = uninstaller.file;
    // What the build makes of [uninstaller] stands on its heading, named by its file key.
    entry.flags = CountValue{ENTRY_TO_WINDOWS_DIR | ENTRY_ALWAYS_WRITE, uninstaller.line, "file"};
    entry.resource_name = TextValue{UNINSTALLER_RESOURCE, uninstaller.line, "file"};
    entry.shortcut_name = uninstaller.shortcut.given() ? uninstaller.shortcut : TextValue{"Uninstall", uninstaller.line, "shortcut"};
    entry.source = TextValue{"", uninstaller.line, "file"};
    entry.line = uninstaller.line;
    entry.uninstaller = true;
    if (entry.shortcut_name.text == "-") {
        for (const EntryDescription& e : product.entries)
            if (e.shortcut_name.given() && e.shortcut_name.text != "-")
                fail_at(product.path, entry.shortcut_name.line,
                        "no shortcut for the uninstaller, but entry " + tools::quoted_value(e.file_name.text, '\'') + " (line " +
                            std::to_string(e.line) + ") names one: only the leading entries get shortcuts, and "
                            "the uninstaller is entry 0; give it a shortcut, or none to the others");
    }
    product.entries.insert(product.entries.begin(), entry);
    for (std::size_t i = 1; i < product.entries.size(); ++i) {
        EntryDescription& e = product.entries[i];
        // A default resource name stands on its entry's heading line.
        if (e.resource_name.line == e.line) e.resource_name.text = "FILE" + std::to_string(i);
    }
}

}  // namespace pack
