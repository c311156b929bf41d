// The constraints every manifest must meet. The installer trusts its record blindly,
// so the build refuses a description that breaks one, naming the constraint.
#pragma once

#include <string>
#include <vector>

#include "product_description.h"

namespace pack {

// Gives FileCount and ShortcutCount what the entries say where the description leaves
// them out, and warns of entries that a given FileCount leaves uninstalled.
void settle_counts(ProductDescription& product, std::vector<std::string>& warnings);

// Gives the codec its default, and an LZMA product's entries the stream's one resource,
// warning of resource names the description gives them. After check_description, which
// refuses an unknown codec.
void settle_codec(ProductDescription& product, std::vector<std::string>& warnings);

// Throws PackError "<file>:<line>: <constraint>: <detail>" for the first broken
// constraint. Payload sizes are checked where the streams are made.
void check_description(const ProductDescription& product);

// Whether `name` can stand as one component of a Windows path; `why` says what is wrong.
bool is_file_name_component(const std::string& name, std::string& why);

// Whether `path` (Windows-1252) can stand as a path below a folder: levels joined by
// backslashes, each one a file name Windows takes, all in printable ASCII; `why` says what is
// wrong, naming the level.
bool is_relative_path(const std::string& path, std::string& why);

// Day of the week, 0 for Sunday, of a date in the Gregorian calendar.
int day_of_week(int year, int month, int day);

}  // namespace pack
