// A machine of its own for a fuzz target that runs winsim: a prefix in a fresh temporary
// folder (under TMPDIR, removed when the target ends normally), the headless screen and the
// virtual clock, so that no run waits on real time or touches the user's machine; the system
// window classes and the common controls are registered as at a program's start.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace fuzz_support {

// Call once, from LLVMFuzzerInitialize, before anything of winsim runs.
void prepare_scratch_machine();

// One resource of the program's own module, made from the input's bytes.
struct InputResource {
    WORD type;
    WORD name;
    std::vector<unsigned char> bytes;
};

// Makes these the program's resources (replacing the last input's), each in an allocation of
// exactly its own size, so that a read past a resource's end is caught.
void use_resources(const std::vector<InputResource>& resources);

}  // namespace fuzz_support
