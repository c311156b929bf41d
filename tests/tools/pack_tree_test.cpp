// Paths below the destination folders and [tree] sections: every name the installer could
// not write as the publisher means it is refused, naming the file, the line and the rule; a
// tree's files become entries after the listed ones, in one order, whatever the host's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "pack_error.h"
#include "product_pack.h"
#include "product_trees.h"
#include "reference_decoder.h"

namespace fs = std::filesystem;

namespace {

// Resource folders handed to every pack through Options(); the build fills both paths in from its
// source and binary directories.
const std::string art_dir = TARROWIN_SOURCE_DIR "/resources/art";
// The default banner's letters, as the build draws them into the kit.
const std::string banner_font = TARROWIN_BINARY_DIR "/lib/tarrowin/resources/banner-font.bin";

// Five listed entries; each case adds to them or changes one.
const char* const PRODUCT_HEAD =
    "[product]\nname = Qtish\nversion = 5.1\ntagline = Many folders\npublisher = Tree Works\n"
    "web_page = http://tree.example/\nsupport_email = t@tree.example\nfile_timestamp = 2012-03-04 05:06:07\n"
    "folder_base = C:\\Apps\n";

// Five [entry] sections, numbered from 0 in the messages, so the third, whose file is `third`, is
// "entry 2". Only the first has a shortcut, which is why ShortcutCount is 1 in the order test.
std::string ListedEntries(const std::string& third = "Prog.exe") {
    return "[entry]\nfile = Remove.exe\nflags = ENTRY_TO_WINDOWS_DIR\nshortcut = Remove\nsource = one.bin\n"
           "[entry]\nfile = Update.exe\nflags = ENTRY_IN_PROGRAM_DIR\nsource = one.bin\n"
           "[entry]\nfile = " + third + "\nflags = ENTRY_IN_PROGRAM_DIR\nsource = one.bin\n"
           "[entry]\nfile = Help.hlp\nflags = ENTRY_IN_PROGRAM_DIR\nsource = one.bin\n"
           "[entry]\nfile = ReadMe.txt\nflags = ENTRY_IN_PROGRAM_DIR\nsource = one.bin\n";
}

// A product folder under the build tree with the description, the licence and one.bin.
fs::path MakeProduct(const std::string& name, const std::string& description) {
    // Removed before it is remade because the refusal loop reuses the folder "refused" for every
    // case; a named pipe, link or file left by one case would otherwise reach the next.
    const fs::path folder = fs::path(TARROWIN_BINARY_DIR) / "tests" / "pack_tree" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The description goes in as given; it has no \r, so text mode changes nothing here.
    std::ofstream(folder / "product.ini") << description;
    std::ofstream(folder / "LICENSE.txt") << "Terms.\r\n";
    std::ofstream(folder / "one.bin") << "one";
    return folder;
}

// Makes the parent folders first, so a nested tree path such as "plugins/aux.dll" takes one call.
// Binary mode writes the bytes unchanged.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The same options serve every test; only the product folder differs between packs.
pack::PackOptions Options() {
    pack::PackOptions options;
    options.art_dir = art_dir;
    options.banner_font = banner_font;
    options.threads = 2;
    return options;
}

// Packs the description in `product`, reading it with read_product_file and each source with
// open_host_source. These are the two functions the packer is given for reading from the host's
// disk.
pack::PackOutput Pack(const fs::path& product) {
    return pack::pack_product((product / "product.ini").string(), Options(), pack::read_product_file,
                              pack::open_host_source);
}

// Only pack::PackError is caught; any other exception fails the test where it happens. The
// fallback text holds no file name, so its place prefix can never match.
std::string PackError(const fs::path& product) {
    try {
        Pack(product);
    } catch (const pack::PackError& e) {
        return e.what();
    }
    return "(packed without error)";
}

// The number of the first line of `text` that reads `line`.
int LineOf(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::string read;
    for (int number = 1; std::getline(in, read); ++number)
        if (read == line) return number;
    return 0;
}

}  // namespace

// Each refusal names the description, the line of the value at fault (for a tree's file, the
// tree's source) and the rule, and for a tree's file the file on the host.
TEST(PackPaths, RefusedNamesAndPathsNameTheFileTheLineAndTheRule) {
    // 120 + 1 + 125 + 4 = 250 characters, under 259 on its own. In the proposed folder
    // "C:\Apps\Qtish" (13 characters) plus a backslash it takes 13 + 1 + 250 = 264, the number the
    // message expects.
    const std::string long_path = std::string(120, 'd') + "\\" + std::string(125, 'f') + ".txt";
    // In each `message` a '.' stands where the text has a backslash, since '.' matches any
    // character. Each pattern must match the whole rest of the message, hence the trailing ".*"
    // where the text goes on. `files` stays empty for cases that need no tree contents.
    struct Case {
        const char* what;
        std::string description;                // after PRODUCT_HEAD
        std::string line;                       // the line the message names
        std::string message;                    // a regular expression for the rest
        std::function<void(const fs::path&)> files = nullptr;  // the tree's folder as the case needs it
    } const cases[] = {
        {"a device as a level", ListedEntries("docs\\CON.txt"), "file = docs\\CON.txt",
         "file path not valid: entry 2 \\(docs.CON.txt\\): file \"docs.CON.txt\" has the level \"CON.txt\", which is "
         "the name of a device"},
        {"a device with a slash for the backslash", ListedEntries("lib/com1.dll"), "file = lib/com1.dll",
         "file path not valid: entry 2 \\(lib.com1.dll\\): .* has the level \"com1.dll\", which is the name of a "
         "device"},
        {"a bare device name", ListedEntries("LPT9"), "file = LPT9",
         "file path not valid: entry 2 \\(LPT9\\): file \"LPT9\" is the name of a device"},
        {"a level of two dots", ListedEntries("docs\\..\\Prog.exe"), "file = docs\\..\\Prog.exe",
         "file path not valid: entry 2 .* holds the level '..', which names no folder of its own"},
        {"a level of one dot", ListedEntries(".\\Prog.exe"), "file = .\\Prog.exe",
         "file path not valid: entry 2 .* holds the level '.', which names no folder of its own"},
        {"a leading backslash", ListedEntries("\\Prog.exe"), "file = \\Prog.exe",
         "file path not valid: entry 2 .* starts with a backslash: it is a path below its folder, not from a "
         "drive's root"},
        {"a trailing backslash", ListedEntries("bin\\"), "file = bin\\",
         "file path not valid: entry 2 .* ends with a backslash: it names a folder, not a file"},
        {"an empty level", ListedEntries("bin\\\\Prog.exe"), "file = bin\\\\Prog.exe",
         "file path not valid: entry 2 .* holds an empty level \\(two backslashes together\\)"},
        {"a drive", ListedEntries("C:\\Prog.exe"), "file = C:\\Prog.exe",
         "file path not valid: entry 2 .* has the level \"C:\", which holds the character ':'"},
        {"a level ending in a dot", ListedEntries("bin.\\Prog.exe"), "file = bin.\\Prog.exe",
         "file path not valid: entry 2 .* has the level \"bin.\", which ends with a space or a dot"},
        {"a name ending in a space", ListedEntries("\"Prog.exe \""), "file = \"Prog.exe \"",
         "file path not valid: entry 2 .* ends with a space or a dot"},
        {"a pipe character", ListedEntries("a|b.exe"), "file = a|b.exe",
         "file path not valid: entry 2 .* holds the character '\\|'"},
        {"a wildcard", ListedEntries("bin\\*.exe"), "file = bin\\*.exe",
         "file path not valid: entry 2 .* has the level \"\\*.exe\", which holds the character '\\*'"},
        {"a control character", ListedEntries("a\tb.exe"), "file = a\tb.exe",
         "file path not valid: entry 2 .* holds a control character"},
        {"a letter outside ASCII", ListedEntries("Caf\xc3\xa9.exe"), "file = Caf\xc3\xa9.exe",
         "file path not valid: entry 2 .* holds '\xc3\xa9', which is not printable ASCII: the installer writes names "
         "through the system's ANSI code page, which differs between Windows languages, so any other letter could "
         "arrive as a different one"},
        {"a path of 260 characters", ListedEntries(std::string(130, 'd') + "\\" + std::string(129, 'f')),
         "file = " + std::string(130, 'd') + "\\" + std::string(129, 'f'),
         "text too long: file \"d+.*\" has 260 characters; at most 259 fit"},
        {"a path too long for the proposed folder", ListedEntries(long_path), "file = " + long_path,
         "path too long in the proposed folder: entry 2 \\(d+.*\\) would take 264 characters in \"C:.Apps.Qtish\"; "
         "a Windows path holds at most 259: shorten the path, or the folder base or the product name"},
        {"one path twice whatever the case",
         ListedEntries("bin\\Prog.exe") + "[entry]\nfile = BIN\\prog.EXE\nflags = ENTRY_IN_PROGRAM_DIR\nsource = one.bin\n",
         "file = BIN\\prog.EXE",
         "file name used twice in one folder: entry 5 \\(BIN.prog.EXE\\) and entry 2 \\(bin.Prog.exe\\) are both "
         "written into the program folder; .*"},
        {"a file named as another's folder",
         ListedEntries("Bin") + "[entry]\nfile = bin\\Prog.exe\nflags = ENTRY_IN_PROGRAM_DIR\nsource = one.bin\n",
         "file = Bin",
         "file name taken by a folder: entry 2 \\(Bin\\) is a file, but entry 5 \\(bin.Prog.exe\\) lies in a folder of "
         "that name in the same destination; .*"},
        {"an uninstaller in a folder",
         "[uninstaller]\nfile = tools\\Remove.exe\n" + ListedEntries().substr(ListedEntries().find("[entry]", 1)),
         "file = tools\\Remove.exe",
         "uninstaller not in the Windows folder itself: entry 0 \\(tools.Remove.exe\\) is the uninstaller; .*"},
        {"a tree's file named as a device", ListedEntries() + "[tree]\nsource = qt\n", "source = qt",
         "name not valid in a tree: '.*/qt/plugins/aux.dll' is the name of a device",
         [](const fs::path& qt) { WriteFile(qt / "plugins" / "aux.dll", "x"); }},
        {"a tree's folder ending in a dot", ListedEntries() + "[tree]\nsource = qt\n", "source = qt",
         "name not valid in a tree: '.*/qt/docs.' ends with a space or a dot",
         [](const fs::path& qt) { WriteFile(qt / "docs." / "a.html", "x"); }},
        {"a tree's file with a letter outside ASCII", ListedEntries() + "[tree]\nsource = qt\n", "source = qt",
         "name not valid in a tree: '.*/qt/translations/r\xc3\xa9sum\xc3\xa9.qm' holds '\xc3\xa9', which is not "
         "printable ASCII: .*",
         [](const fs::path& qt) { WriteFile(qt / "translations" / "r\xc3\xa9sum\xc3\xa9.qm", "x"); }},
        {"a tree's file with a backslash in its host name", ListedEntries() + "[tree]\nsource = qt\n", "source = qt",
         "name not valid in a tree: '.*/qt/a\\\\b.dll' holds the character '\\\\'",
         [](const fs::path& qt) { WriteFile(qt / "a\\b.dll", "x"); }},
        {"a link inside a tree", ListedEntries() + "[tree]\nsource = qt\n", "source = qt",
         "link inside a tree: '.*/qt/lib/current' is a symbolic link; a tree installs the regular files below its "
         "folder and follows no link \\(exclude it, or put what it leads to in its place\\)",
         [](const fs::path& qt) {
             // The link's target is relative and exists, so the link is refused for being a link,
             // not for leading nowhere.
             WriteFile(qt / "lib" / "real.dll", "x");
             // `current` is created as a symbolic link to real.dll beside it, and the pack must
             // refuse the link itself.
             fs::create_symlink("real.dll", qt / "lib" / "current");
         }},
        {"a named pipe inside a tree", ListedEntries() + "[tree]\nsource = qt\n", "source = qt",
         "not a regular file in a tree: '.*/qt/pipe' is a named pipe \\(FIFO\\); a tree installs regular files only "
         "\\(exclude it\\)",
         [](const fs::path& qt) { mkfifo((qt / "pipe").c_str(), 0644); }},
        {"two files of a tree differing only in case", ListedEntries() + "[tree]\nsource = qt\n", "source = qt",
         "file name used twice in one folder: entry 6 \\(plugins.q.dll\\) and entry 5 \\(plugins.Q.dll\\) .*",
         [](const fs::path& qt) {
             // q.dll and Q.dll can only both exist on a host whose file names keep case apart.
             // After the listed entries 0 to 4, the message expects Q.dll as entry 5 and q.dll as
             // entry 6.
             WriteFile(qt / "plugins" / "q.dll", "x");
             // Different bytes, so the two files are two real files, not one name written twice.
             WriteFile(qt / "plugins" / "Q.dll", "y");
         }},
        {"a listed file where a tree has a folder", ListedEntries("Platforms") + "[tree]\nsource = qt\n",
         "file = Platforms", "file name taken by a folder: entry 2 \\(Platforms\\) is a file, but entry 5 "
         "\\(platforms.qwindows.dll\\) .*",
         [](const fs::path& qt) { WriteFile(qt / "platforms" / "qwindows.dll", "x"); }},
        {"a tree into a level of two dots", ListedEntries() + "[tree]\nsource = qt\ninto = ../up\n", "into = ../up",
         "folder path not valid: into \"...up\" holds the level '..', which names no folder of its own",
         [](const fs::path& qt) { WriteFile(qt / "a.dll", "x"); }},
        {"a tree's folder that is not there", ListedEntries() + "[tree]\nsource = missing\n", "source = missing",
         "tree folder missing: source 'missing' names '.*/missing', which is no folder"},
        {"a tree without a source", ListedEntries() + "[tree]\nto = program\n", "[tree]",
         "\\[tree\\] lacks 'source', the folder whose files it installs"},
        {"a tree to an unknown folder", ListedEntries() + "[tree]\nsource = qt\nto = system\n", "to = system",
         "unknown destination: to 'system' is none of program \\(the default\\) and windows"},
        {"a tree's always_write neither yes nor no", ListedEntries() + "[tree]\nsource = qt\nalways_write = 1\n",
         "always_write = 1", "always_write is yes or no, not '1'"},
        {"an unknown key of a tree", ListedEntries() + "[tree]\nsource = qt\nrecurse = yes\n", "recurse = yes",
         "unknown key 'recurse' in \\[tree\\]: the keys are source, to, into, always_write and exclude"},
        {"a tree where the read-me should be",
         ListedEntries().substr(0, ListedEntries().find("[entry]\nfile = ReadMe.txt")) + "[tree]\nsource = qt\n",
         "[tree]",
         "read-me entry missing: the \\[entry\\] list has 4 entries; a product needs at least 5 there, before the "
         "files of its trees: .*",
         [](const fs::path& qt) { WriteFile(qt / "a.txt", "x"); }},
    };
    // Each case rebuilds the whole product from scratch, and SCOPED_TRACE names the case in any
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string description = PRODUCT_HEAD + c.description;
        const fs::path product = MakeProduct("refused", description);
        // qt exists in every case, so a case with "source = qt" and no files still finds its
        // folder; the case for a missing folder names "missing" instead.
        fs::create_directories(product / "qt");
        // Tree contents are written only after the folder exists, and before the pack reads it.
        if (c.files) c.files(product / "qt");
        const int line = LineOf(description, c.line);
        ASSERT_NE(line, 0) << c.line;
        const std::string message = PackError(product);
        // For example "<folder>/product.ini:20: " for a fault in the third entry's file.
        const std::string place = (product / "product.ini").string() + ":" + std::to_string(line) + ": ";
        // The prefix is checked on its own, so a wrong file or line shows apart from a wrong rule.
        EXPECT_EQ(message.substr(0, place.size()), place) << message;
        // std::min keeps substr from throwing when the message is shorter than the prefix, as the
        // fallback text from PackError may be.
        EXPECT_TRUE(std::regex_match(message.substr(std::min(place.size(), message.size())), std::regex(c.message)))
            << message;
    }
}

// A tree's files follow the listed entries, ordered by their paths without regard to case,
// below `into` in their destination, flagged as the tree says, each packed from its own file;
// what the patterns leave out, and folders without files, are not installed.
TEST(PackTrees, EveryFileBelowTheFolderBecomesAnEntryInOneOrder) {
    // The qt tree sets no to, into or always_write. The fonts tree goes to the Windows folder
    // below Fonts/Qtish with always_write = no, and its path and name carry a space.
    const fs::path product =
        MakeProduct("order", std::string(PRODUCT_HEAD) + ListedEntries() +
                                 "[tree]\nsource = qt\n"
                                 "exclude = *.pdb, docs/html/private/*, cache\\\n"
                                 "[tree]\nsource = fonts\nto = windows\ninto = Fonts/Qtish\nalways_write = no\n");
    const fs::path qt = product / "qt";
    // Host paths use '/' and mixed case. The pdb file, the private notes and the cache file are
    // meant to be left out by the three exclude patterns.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"qtish.exe", "the program"},
        {"Qt5Core.dll", "core"},
        {"platforms/qwindows.dll", "platform"},
        {"imageformats/qjpeg.dll", "jpeg"},
        {"imageformats/QGIF.dll", "gif"},
        {"docs/html/index.html", "<html>"},
        {"docs/html/API/classes.html", "<classes>"},
        {"docs/Html-old.txt", "old"},
        {"qtish.pdb", "debugging"},
        {"docs/html/private/notes.txt", "private"},
        {"cache/x.bin", "cached"},
    };
    for (const auto& [path, bytes] : files) WriteFile(qt / path, bytes);
    // Folders with no files under them; the expected names hold nothing for them.
    fs::create_directories(qt / "empty" / "deeper");
    fs::create_symlink("qtish.pdb", qt / "linked.pdb");  // left out by a pattern, so never refused
    // The one file of the second tree, which is expected last, after all of qt.
    WriteFile(product / "fonts" / "Qtish Sans.ttf", "font");

    const pack::PackOutput out = Pack(product);
    const std::vector<ManifestEntry>& entries = out.record.entries;
    std::vector<std::string> names;
    // Entries 0 to 4 are the listed ones; the trees' files start at index 5.
    for (std::size_t i = 5; i < entries.size(); ++i) names.push_back(entries[i].FileName);
    // The order ignores case and compares backslashed paths. "docs\Html-old.txt" comes before
    // "docs\html\API..." because '-' sorts before '\'. "Qt5Core.dll" comes before "qtish.exe"
    // because '5' sorts before 'i'. The whole qt tree comes before the fonts tree, the order of
    // the two [tree] sections.
    EXPECT_EQ(names, (std::vector<std::string>{"docs\\Html-old.txt", "docs\\html\\API\\classes.html",
                                               "docs\\html\\index.html", "imageformats\\QGIF.dll",
                                               "imageformats\\qjpeg.dll", "platforms\\qwindows.dll",
                                               "Qt5Core.dll", "qtish.exe", "Fonts\\Qtish\\Qtish Sans.ttf"}));
    // 5 listed + 8 files kept from qt + 1 font = 14.
    ASSERT_EQ(entries.size(), 14u);
    // The qt tree sets no always_write, and its eight entries carry ENTRY_ALWAYS_WRITE beside
    // ENTRY_IN_PROGRAM_DIR. The font's "no" leaves only the destination flag.
    for (std::size_t i = 5; i < 13; ++i) EXPECT_EQ(entries[i].Flags, DWORD(ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE));
    EXPECT_EQ(entries[13].Flags, DWORD(ENTRY_TO_WINDOWS_DIR));
    for (std::size_t i = 5; i < entries.size(); ++i) {
        // A tree's files get no shortcut; "-" is the value expected in its place.
        EXPECT_EQ(std::string(entries[i].ShortcutName), "-");
        // Resource names follow the entry's index, so entries[13] is FILE13.
        EXPECT_EQ(std::string(entries[i].ResourceName), "FILE" + std::to_string(i));
    }
    // FileCount covers listed and tree entries alike; the one shortcut is Remove's.
    EXPECT_EQ(out.record.head.FileCount, 14);
    EXPECT_EQ(out.record.head.ShortcutCount, 1);

    // Each entry's stream decodes to its own file.
    const std::map<std::string, std::string> sources = {
        {"docs\\html\\API\\classes.html", "<classes>"}, {"imageformats\\QGIF.dll", "gif"},
        {"qtish.exe", "the program"}, {"Fonts\\Qtish\\Qtish Sans.ttf", "font"}};
    // Only four entries are checked, one per depth and tree; the others are skipped by the map
    // lookup.
    for (std::size_t i = 5; i < entries.size(); ++i) {
        const auto source = sources.find(entries[i].FileName);
        if (source == sources.end()) continue;
        // Each entry's compressed stream is stored under its resource name plus ".lzh", and at()
        // fails the test if it is missing.
        const std::string& stream = out.files.at(std::string(entries[i].ResourceName) + ".lzh");
        // The reference decoder is told the entry's UncompressedSize, so a wrong size shows as
        // different bytes.
        const std::vector<std::uint8_t> decoded = reference::decode(
            std::vector<std::uint8_t>(stream.begin(), stream.end()), entries[i].UncompressedSize);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), source->second) << entries[i].FileName;
    }
}

// The same folder gives the same record, whatever order the host lists its files in.
TEST(PackTrees, TheSameFolderGivesTheSameRecordWhateverTheOrderItsFilesWereMadeIn) {
    // Nested and top-level names in mixed case. The second pass creates them in reverse order, so
    // any dependence on creation or directory-listing order would change the record.
    const std::vector<std::string> paths = {"b/z.txt", "B2.txt", "a/Y.txt", "a/x.txt", "A1.txt", "c.txt"};
    std::vector<std::vector<std::uint8_t>> records;
    for (int pass = 0; pass < 2; ++pass) {
        // A separate folder per pass keeps both products whole while the second is packed.
        const fs::path product =
            MakeProduct("same-" + std::to_string(pass), std::string(PRODUCT_HEAD) + ListedEntries() + "[tree]\nsource = t\n");
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string& path = pass == 0 ? paths[i] : paths[paths.size() - 1 - i];
            // Each file's bytes are its own path, so swapped contents would also change the
            // record.
            WriteFile(product / "t" / path, path);
        }
        // The records are serialized with record_resource and compared as bytes.
        records.push_back(pack::record_resource(Pack(product).record, {}));
    }
    EXPECT_TRUE(records[0] == records[1]);
}

// A product of thousands of files in folders carries each path at its own length, not at the
// widest a path may have.
TEST(PackTrees, TheRecordCarriesEachPathAtItsOwnLength) {
    // long_path is 50 characters and short_path 5, so the records should differ by 45 bytes.
    const std::string short_path = "a.txt", long_path = "docs/html/reference/classes/a-much-longer-name.txt";
    std::vector<std::size_t> sizes;
    for (const std::string& path : {short_path, long_path}) {
        // sizes.size() gives each pass its own folder, "length-0" and then "length-1".
        const fs::path product =
            MakeProduct("length-" + std::to_string(sizes.size()), std::string(PRODUCT_HEAD) + ListedEntries() + "[tree]\nsource = t\n");
        // Identical contents, so the path is the only difference between the two products.
        WriteFile(product / "t" / path, "same bytes");
        sizes.push_back(pack::record_resource(Pack(product).record, {}).size());
    }
    // Exactly the 45 extra characters: the record grows by each path's own length, with no padding
    // to a fixed width.
    EXPECT_EQ(sizes[1] - sizes[0], long_path.size() - short_path.size());
}

// The cases show that '*' spans backslashes ("x\y\z" against "*\z") and matches nothing ("docs\"
// against "docs\*"). '?' takes exactly one character. "abcabd" against "*abd" needs '*' to give
// back characters after a first false start. An empty pattern matches only an empty path.
TEST(PackTrees, PatternsMatchWholePathsWithoutRegardToCase) {
    const struct {
        const char* path;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.pdb", "*.pdb", true},       {"sub\\a.PDB", "*.pdb", true},     {"a.pdbx", "*.pdb", false},
        {"docs\\x", "docs\\*", true},   {"docs", "docs\\*", false},        {"docs\\", "docs\\*", true},
        {"a1.txt", "a?.txt", true},     {"a12.txt", "a?.txt", false},      {"readme", "README", true},
        {"x\\y\\z", "*\\z", true},      {"abcabd", "*abd", true},          {"", "*", true},
        {"a", "", false},
    };
    // The path and the pattern are printed on failure, since the table rows carry no names.
    for (const auto& c : cases)
        EXPECT_EQ(pack::matches_pattern(c.path, c.pattern), c.matches) << c.path << " against " << c.pattern;
}
