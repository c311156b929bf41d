// MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT: the move or deletion recorded for the
// system's next start instead of done.
#pragma once

#include "win/kernel.h"

namespace winsim::kernel {

// Records the operation in the Session Manager's PendingFileRenameOperations; false with the
// last error set when the flags or paths are unsound or the key cannot be written.
BOOL move_at_restart(LPCSTR existing, LPCSTR new_name, DWORD flags);

}  // namespace winsim::kernel
