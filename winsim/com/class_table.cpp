#include "com/class_table.h"

#include <vector>

namespace winsim::com {

namespace {

// Made on first use: classes register themselves while the program's statics are set up.
std::vector<ClassEntry>& classes() {
    static std::vector<ClassEntry> table;
    return table;
}

}  // namespace

void register_class(const ClassEntry& entry) {
    for (ClassEntry& known : classes()) {
        if (IsEqualCLSID(known.clsid, entry.clsid)) {
            known = entry;
            return;
        }
    }
    classes().push_back(entry);
}

const ClassEntry* find_class(REFCLSID clsid) {
    for (const ClassEntry& entry : classes())
        if (IsEqualCLSID(entry.clsid, clsid)) return &entry;
    return nullptr;
}

}  // namespace winsim::com
