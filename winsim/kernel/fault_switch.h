// WINSIM_FAULT: failures that tests inject at a chosen point, the same on every run.
//   exit-after-writes:N   the process ends as a kill ends it (SIGKILL) right after its Nth
//                         WriteFile call, whatever that call stored
#pragma once

namespace winsim::kernel {

// The exit code of a process whose WINSIM_FAULT names no fault winsim knows.
inline constexpr int kUnknownFaultExit = 64;

// Reads WINSIM_FAULT once; a value it does not know ends the process with a message and
// kUnknownFaultExit, so that a misspelt switch never passes for a run without faults.
void check_fault_switch();

// Told of every WriteFile call once it has done its work.
void count_file_write();

}  // namespace winsim::kernel
