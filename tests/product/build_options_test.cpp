// The one command's promises beyond a plain build, made through the command itself on the
// second example product, packed with the LZHUF codec, whose streams the options shape: --best packs with the encoder's best setting, -j N gives the same
// output whatever N, a terminal sees the packing's progress, and a tree without the Windows
// build writes setup (and the winsim uninstaller) only and says so.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <vector>

#include "build_command.h"
#include "kept_record.h"
#include "installer_run.h"
#include "lumenwick_product.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "' "; }

// A copy of the second example in `folder` whose description leaves the codec to its
// default, LZHUF; its description's path.
fs::path LzhufCopyOfProduct(const fs::path& folder) {
    const fs::path copy = folder / "product";
    fs::copy(PRODUCT, copy, fs::copy_options::recursive);
    std::string description = ReadBytes(PRODUCT / "product.ini");
    const std::size_t codec = description.find("\ncodec = lzma\n");
    if (codec != std::string::npos) description.erase(codec, std::string("\ncodec = lzma").size());
    std::ofstream(copy / "product.ini", std::ios::binary | std::ios::trunc) << description;
    return copy / "product.ini";
}

// The compressed size of each file as the record kept by --keep gives it (before the
// stream's checksum).
std::map<std::string, long> CompressedSizes(const fs::path& kept) {
    std::map<std::string, long> sizes;
    for (const ManifestEntry& entry : ReadKeptRecord(kept / "record.bin").entries)
        sizes[entry.FileName] = long(entry.CompressedSize);
    return sizes;
}

// The size of the stream the codec command writes for a file, with its standard or best setting.
long EncodedSize(const fs::path& file, bool best, const fs::path& scratch) {
    const fs::path stream = scratch / (file.filename().string() + (best ? ".best" : ".standard"));
    const std::string command = "'" TARROWIN_BINARY_DIR "/bin/lzhuf' c " + std::string(best ? "--best " : "") +
                                Quoted(file) + Quoted(stream);
    if (std::system(command.c_str()) != 0) return -1;
    return static_cast<long>(fs::file_size(stream));
}

// Every file the product installs, by its name, with the file packed for it: the product's
// own files, and the uninstaller the build made, which --keep keeps with the Windows build
// (without it, the winsim uninstaller is packed and not kept).
std::map<std::string, fs::path> PackedFiles(const fs::path& kept) {
    std::map<std::string, fs::path> files;
    for (const ProductFile& file : FILES) files[file.name] = PRODUCT / "files" / file.name;
    if (fs::exists(kept / "uninstaller.exe")) files[UNINSTALLER_FILE] = kept / "uninstaller.exe";
    return files;
}

// Each of those files with its size from each setting of the codec command.
struct FileStreams {
    std::map<std::string, long> standard, best;
};
FileStreams EncodedSizes(const std::map<std::string, fs::path>& files, const fs::path& scratch) {
    FileStreams sizes;
    fs::create_directories(scratch);
    for (const auto& [name, file] : files) {
        sizes.standard[name] = EncodedSize(file, false, scratch);
        sizes.best[name] = EncodedSize(file, true, scratch);
    }
    return sizes;
}

// The files of a kept folder and of an output folder, by name, with their bytes.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

}  // namespace

TEST(BuildOptions, BestPacksEveryFileWithTheEncodersBestSettingAndItInstalls) {
    const fs::path folder = FreshFolder("options-best");
    const BuildCommand build =
        RunTarrowinBuild("--best " + Quoted(LzhufCopyOfProduct(folder)) + Quoted(folder / "out") + "--keep " +
                         Quoted(folder / "kept"));
    ASSERT_EQ(build.status, 0) << build.output;

    const std::map<std::string, fs::path> files = PackedFiles(folder / "kept");
    const FileStreams encoded = EncodedSizes(files, folder / "streams");
    const std::map<std::string, long> packed = CompressedSizes(folder / "kept");
    ASSERT_EQ(packed.size(), std::size(FILES) + 1);
    long best_total = 0, standard_total = 0;
    for (const auto& [name, file] : files) {
        EXPECT_EQ(packed.at(name), encoded.best.at(name)) << name;
        best_total += encoded.best.at(name);
        standard_total += encoded.standard.at(name);
    }
    EXPECT_LT(best_total, standard_total) << "the two settings give the same streams: the test shows nothing";

    InstallerRun run("options-best");
    run.set_program(folder / "out" / "setup");
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    for (const ProductFile& file : FILES)
        EXPECT_TRUE(ReadBytes(run.host_path(std::string(file.folder) + "\\" + file.name)) ==
                    ReadBytes(PRODUCT / "files" / file.name))
            << file.name;
    if (files.count(UNINSTALLER_FILE)) {
        EXPECT_TRUE(ReadBytes(run.host_path(std::string("C:\\WINDOWS\\") + UNINSTALLER_FILE)) ==
                    ReadBytes(files.at(UNINSTALLER_FILE)));
    }
}

TEST(BuildOptions, AnyThreadCountGivesTheSameOutputAndATerminalSeesThePacking) {
    const fs::path folder = FreshFolder("options-threads");
    const std::string product = Quoted(LzhufCopyOfProduct(folder));
    const BuildCommand one = RunTarrowinBuild(product + Quoted(folder / "one") + "-j 1 --keep " + Quoted(folder / "kept-one"));
    ASSERT_EQ(one.status, 0) << one.output;
    EXPECT_EQ(one.output.find("packing:"), std::string::npos) << "progress in a log: " << one.output;
    const BuildCommand three =
        RunTarrowinBuildOnTerminal(product + Quoted(folder / "three") + "-j 3 --keep " + Quoted(folder / "kept-three"));
    ASSERT_EQ(three.status, 0) << three.output;

    // The same record, resources and Windows program, byte for byte, and the standard streams.
    EXPECT_TRUE(FilesOf(folder / "kept-one") == FilesOf(folder / "kept-three"));
    EXPECT_TRUE(ReadBytes(folder / "one" / "setup.exe") == ReadBytes(folder / "three" / "setup.exe"));
    const std::map<std::string, fs::path> files = PackedFiles(folder / "kept-one");
    const FileStreams encoded = EncodedSizes(files, folder / "streams");
    std::map<std::string, long> packed = CompressedSizes(folder / "kept-one");
    ASSERT_EQ(packed.size(), std::size(FILES) + 1);
    if (!files.count(UNINSTALLER_FILE)) packed.erase(UNINSTALLER_FILE);
    EXPECT_EQ(packed, encoded.standard);

    // On the terminal: one line rewritten in place, counting up to all twelve files (the
    // uninstaller among them) and all their megabytes, then ended.
    std::uint64_t total = 0;
    for (const auto& [name, file] : files) total += fs::file_size(file);
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(total) / 1e6);
    const std::regex report("\rpacking: ([0-9]+) of 12 files, ([0-9]+\\.[0-9]) MB, [0-9]+\\.[0-9] MB/s  ");
    std::vector<int> counts;
    std::string last_megabytes;
    std::size_t after_last = 0;
    for (std::sregex_iterator it(three.output.begin(), three.output.end(), report), end; it != end; ++it) {
        counts.push_back(std::stoi((*it)[1]));
        last_megabytes = (*it)[2];
        after_last = static_cast<std::size_t>(it->position() + it->length());
    }
    ASSERT_FALSE(counts.empty()) << three.output;
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << three.output;
    EXPECT_EQ(counts.back(), 12) << three.output;
    if (files.count(UNINSTALLER_FILE)) {
        EXPECT_EQ(last_megabytes, megabytes) << three.output;
    }
    EXPECT_EQ(three.output.substr(after_last, 2), "\r\n") << "the line is not ended: " << three.output;
    // Then one line of what it wrote, how large, and in what time; in a log, no such line.
    const std::regex summary("tarrowin-build: wrote .*/three/setup\\.exe \\([0-9,]+ bytes\\), .*/three/setup \\([0-9,]+ "
                             "bytes\\), .*/three/uninstall \\([0-9,]+ bytes\\) in [0-9]+\\.[0-9] s\r\n$");
    EXPECT_TRUE(std::regex_search(three.output.substr(after_last + 2), summary)) << three.output.substr(after_last);
    EXPECT_EQ(one.output.find("tarrowin-build: wrote"), std::string::npos) << one.output;
}
