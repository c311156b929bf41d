// Runs the one command a publisher runs, tarrowin-build, as a child process.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

struct BuildCommand {
    int status = -1;     // the exit code
    std::string output;  // what it wrote to its standard output and error
};

// tarrowin-build with these arguments (each quoted as given).
BuildCommand RunTarrowinBuild(const std::string& arguments);
// tarrowin-build of FOLDER/product.ini into FOLDER/out.
BuildCommand BuildProductFolder(const std::filesystem::path& folder);
// The same on a terminal of its own (a pseudo-terminal that `script` opens), as a person
// runs it; the output is what the terminal received.
BuildCommand RunTarrowinBuildOnTerminal(const std::string& arguments);

// A shell command line as a person types it, run in `folder`.
BuildCommand RunCommandIn(const std::filesystem::path& folder, const std::string& command);


// A folder under the build tree for one test's products, emptied first.
std::filesystem::path FreshFolder(const std::string& name);

std::string ReadBytes(const std::filesystem::path& file);

// The host time of a date and time read as UTC, as the tests run the installer with TZ=UTC.
std::time_t UtcTime(int year, int month, int day, int hour, int minute, int second);

// A certificate of a day for code signing, made once for the tests of this process with openssl
// (cert.pem, key.pem in a folder of the process's own); its path, or empty when it could not be made.
std::string TestCertificate();

// The signing command as the README shows it, with that certificate: osslsigncode, {in}, {out}.
std::string SigningCommand();
