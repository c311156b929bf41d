// The machine the shell tests look at: more drives of every type, and a computer name of
// its own, on the shared scratch machine.
#pragma once

#include <filesystem>

#include "scratch_machine.h"

namespace fs = std::filesystem;

constexpr const char* kShellMachineIni =
    "[machine]\n"
    "screen = 1024x768\n"
    "windows = C:\\WINDOWS\n"
    "programs = C:\\Documents and Settings\\Owner\\Start Menu\\Programs\n"
    "computer = Tarrow Box\n"
    "admin = yes\n"
    "[drives]\n"
    "A = removable\n"
    "C = fixed\n"
    "D = cdrom\n"
    "E = removable\n"
    "N = remote\n"
    "R = ramdisk\n";
