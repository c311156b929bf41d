// The [tree] sections' files: every regular file below a tree's folder becomes an entry,
// after the [entry] list's, in one fixed order, so that the same folder gives the same
// program. A link, a file that is no regular file, or a name Windows would not take stops
// the build, naming the file and the rule; a folder without files installs nothing.
#pragma once

#include <string>
#include <vector>

#include "product_description.h"

namespace pack {

// Appends every tree's files to product.entries, each tree's in the order of their paths
// compared without regard to case, and the folders it read to `folders_read`. `folder` is
// the description's. Throws PackError at the tree's line.
void add_tree_entries(ProductDescription& product, const std::string& folder, std::vector<std::string>& folders_read);

// Whether the path below a tree's folder (levels joined by backslashes) matches the
// pattern: '*' any run of characters, backslashes included, '?' any one, letters without
// regard to case.
bool matches_pattern(const std::string& path, const std::string& pattern);

}  // namespace pack
