// The programs a build writes into OUTDIR: each checked before anything is made that it can be
// replaced, and all moved into place together or not at all, so that a fault leaves OUTDIR as
// it was. A file of OUTDIR that this tool did not write is never removed.
#pragma once

#include <string>
#include <vector>

#include "staging_folder.h"

namespace build {


// Throws BuildError naming the first of `names` in OUTDIR that a program cannot replace (a
// folder, or a file in a folder that cannot be written).
void check_replaceable(const std::string& out_dir, const std::vector<std::string>& names);

// Moves each of `made` from the staging folder into OUTDIR, replacing what is there, and
// removes each of `retired` from OUTDIR when an earlier build of this tool wrote it (it carries
// the preview's mark). When a
// move fails, the programs already moved are put back as they were, and BuildError says why.
void move_into_place(StagingFolder& staging, const std::string& out_dir, const std::vector<std::string>& made,
                     const std::vector<std::string>& retired);

}  // namespace build
