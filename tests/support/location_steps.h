// The scripted user's steps on the program location page, what a message box said, and the
// folder record an earlier installation leaves on the machine.
#pragma once

#include <string>

#include "installer_run.h"

// Empties the folder edit from its end (it holds at most 259 characters) and types the text,
// as a person at the keyboard would.
std::string Retype(const std::string& text);

// What the message box said: its lines cannot be written in a script, so the run ends on an
// expectation that fails and the scripted user names what the text reads.
std::string WarningText(const std::string& output);

// A machine whose registry records this folder for the product, as an earlier installation
// would have left it.
void RecordFolder(InstallerRun& run, const std::string& folder);

// The same record with the value's data as REGEDIT4 writes it after the "=" (hex:..., a
// quoted text), for data no installation writes.
void RecordFolderData(InstallerRun& run, const std::string& data);
