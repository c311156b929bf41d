// A product of two thousand files and more than ten megabytes, made while the test runs,
// built with the one command and installed on winsim under the virtual clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <map>
#include <random>

#include "build_command.h"
#include "installer_run.h"
#include "pe_image.h"
#include "reference_decoder.h"

namespace fs = std::filesystem;

namespace {

const int FILE_COUNT = 2000;
const std::size_t AVERAGE_SIZE = 5300;  // two thousand of them make more than 10 MB

// Mixed kinds of content: prose, a table of numbers, random bytes with runs in them.
std::string FileContent(int index, std::mt19937& random) {
    static const char* const words[] = {"amber", "ledger", "window", "signal", "copper", "harbour",
                                        "lantern", "meadow", "quartz", "ribbon", "saddle", "thimble"};
    const std::size_t size = AVERAGE_SIZE / 2 + random() % AVERAGE_SIZE;
    std::string bytes;
    while (bytes.size() < size) {
        switch (index % 3) {
        case 0:
            bytes += words[random() % 12];
            bytes += random() % 9 ? " " : ".\r\n";
            break;
        case 1:
            bytes += std::to_string(random() % 100000) + "," + std::to_string(index) + "\r\n";
            break;
        default:
            bytes.append(random() % 16, static_cast<char>(random()));
            bytes.push_back(static_cast<char>(random()));
        }
    }
    bytes.resize(size);
    return bytes;
}

// The product folder: its description, licence and files.
std::uint64_t MakeProduct(const fs::path& folder) {
    std::mt19937 random(20041);
    std::ofstream ini(folder / "product.ini");
    ini << "[product]\nname = Two Thousand\nversion = 1.0\ntagline = Many Small Files\npublisher = Bulk Test Works\n"
           "web_page = http://bulk.example/\nsupport_email = bulk@bulk.example\n"
           "file_timestamp = 2010-01-02 03:04:05\n";
    std::ofstream(folder / "LICENSE.txt") << "Test licence.\r\n";
    fs::create_directories(folder / "files");
    std::uint64_t total = 0;
    for (int i = 0; i < FILE_COUNT; ++i) {
        const std::string name = "file" + std::to_string(i) + ".dat";
        const std::string bytes = FileContent(i, random);
        total += bytes.size();
        std::ofstream(folder / "files" / name, std::ios::binary) << bytes;
        ini << "\n[entry]\nfile = " << name << "\nflags = "
            << (i == 0 ? "ENTRY_TO_WINDOWS_DIR" : "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE") << "\n"
            << (i < 2 ? "shortcut = Link " + std::to_string(i) + "\n" : "") << "source = files/" << name << "\n";
    }
    return total;
}

}  // namespace

TEST(GeneratedProduct, TwoThousandFilesAreBuiltAndEveryOneIsInstalled) {
    const fs::path folder = FreshFolder("two-thousand");
    ASSERT_GE(MakeProduct(folder), 10'000'000u);
    const BuildCommand build = BuildProductFolder(folder);
    ASSERT_EQ(build.status, 0) << build.output;
    EXPECT_EQ(build.output.find("packing:"), std::string::npos) << "no progress when the output is no terminal";

    InstallerRun run("two-thousand");
    run.set_program(folder / "out" / "setup");
    run.add_environment("TZ=UTC");
    // The pauses before the files take four seconds of the clock together, so the group page
    // comes within the half minute a command waits.
    ASSERT_EQ(run.run("wait \"Tarrowin\"\nclick \"Continue\"\nwait \"Two Thousand License Agreement\"\n"
                      "click \"I Agree\"\nwait \"Two Thousand Program Location\"\nclick \"Continue\"\n"
                      "wait \"Installing Two Thousand Program Files\"\nwait \"Two Thousand Program Group\"\n"
                      "click \"Continue\"\nwait \"Tarrowin\"\nclick \"No\"\nwait \"Tarrowin\"\nclick \"OK\"\n"),
              1)
        << run.output();

    const std::time_t stamp = UtcTime(2010, 1, 2, 3, 4, 5);
    int right = 0;
    for (int i = 0; i < FILE_COUNT; ++i) {
        const std::string name = "file" + std::to_string(i) + ".dat";
        const fs::path installed =
            run.host_path((i == 0 ? std::string("C:\\WINDOWS\\") : std::string("C:\\Program Files\\Bulk Test Works\\Two Thousand\\")) + name);
        struct stat status {};
        const bool stamped = stat(installed.c_str(), &status) == 0 && status.st_mtim.tv_sec == stamp;
        const bool same = ReadBytes(installed) == ReadBytes(folder / "files" / name);
        EXPECT_TRUE(stamped && same) << name << (stamped ? "" : ": not stamped") << (same ? "" : ": other bytes");
        right += stamped && same;
    }
    EXPECT_EQ(right, FILE_COUNT);

    // The Windows program carries the same streams: megabytes of them, laid over many pieces
    // of the resource object, each found by its name and decoding to its file.
    const std::string program = ReadBytes(folder / "out" / "setup.exe");
    const program_file::ReadResult read = program_file::read_image(std::vector<std::uint8_t>(program.begin(), program.end()));
    ASSERT_TRUE(read.image) << read.error;
    std::map<std::string, const program_file::ResourceEntry*> payloads;
    for (const program_file::ResourceEntry& e : read.image->resources)
        if (e.type.id == 10 && e.name.text) payloads[*e.name.text] = &e;
    int decoded = 0;
    for (int i = 0; i < FILE_COUNT; ++i) {
        const std::string original = ReadBytes(folder / "files" / ("file" + std::to_string(i) + ".dat"));
        const auto found = payloads.find("FILE" + std::to_string(i));
        ASSERT_NE(found, payloads.end()) << "no payload FILE" << i;
        const std::vector<std::uint8_t> bytes = reference::decode(found->second->data, original.size());
        decoded += std::string(bytes.begin(), bytes.end()) == original;
    }
    EXPECT_EQ(decoded, FILE_COUNT);
}
