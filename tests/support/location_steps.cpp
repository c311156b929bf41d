#include "location_steps.h"

#include <filesystem>
#include <fstream>

std::string Retype(const std::string& text) {
    std::string script = "click #300\nkey End\n";
    for (int i = 0; i < 260; ++i) script += "key Back\n";
    script += "expect #300 \"\"\n";
    if (!text.empty()) script += "type \"" + text + "\"\n";
    return script;
}

std::string WarningText(const std::string& output) {
    const std::string reads = "reads \"";
    std::size_t start = output.find(reads);
    if (start == std::string::npos) return "(no warning text in the output: " + output + ")";
    start += reads.size();
    std::size_t end = output.find("\"\n", start);
    return end == std::string::npos ? output.substr(start) : output.substr(start, end - start);
}

void RecordFolder(InstallerRun& run, const std::string& folder) {
    std::string escaped;
    for (char c : folder) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    RecordFolderData(run, "\"" + escaped + "\"");
}

void RecordFolderData(InstallerRun& run, const std::string& data) {
    std::filesystem::create_directories(run.machine());
    std::ofstream(run.machine() / "system.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Orvane Tinkerware]\n\"Sweeplux\"=" << data << "\n";
}
