// Where a file that a description names lies on the host, said where a publisher may not
// mean it: a symbolic link is followed, and a note says to what; a file outside the
// description's folder (a "../" path, an absolute one, a link leading out) is packed, with
// a warning that names it and where it resolves, so that an accident is seen.
#pragma once

#include <string>
#include <vector>

namespace pack {

// Adds the note and the warning, if any, for the file at `path` that the description at
// `description` names at `line` as `what` ("licence", "entry 3 (Prog.exe)"), to `messages`
// as "<description>:<line>: note: ..." and "...: warning: ...". `folder` is the
// description's. A path the host does not have is judged as written.
void tell_file_place(const std::string& description, int line, const std::string& what, const std::string& folder,
                     const std::string& path, std::vector<std::string>& messages);

// The note for a description that is itself a symbolic link, if it is one.
void tell_description_link(const std::string& description, std::vector<std::string>& messages);

}  // namespace pack
