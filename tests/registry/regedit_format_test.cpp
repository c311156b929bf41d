// The REGEDIT4 text of a hive: exact form, round trips and faults named by line.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "registry/regedit_format.h"

namespace winsim::registry {
namespace {

std::string sz(const std::string& text) { return text + std::string(1, '\0'); }

TEST(RegeditFormat, WritesSectionsEscapesAndValueOrder) {
    RegistryKey root("HKEY_LOCAL_MACHINE");
    RegistryKey& product = root.child("Software").child("Orvane Tinkerware");
    product.set_value("Sweeplux", 1, sz("C:\\Orvane \"T\"\\Sweeplux"));
    product.set_value("", 1, sz("default"));
    product.set_value("Count", 4, std::string("\x2a\x00\x00\x01", 4));
    root.child("Software").child("Empty");

    EXPECT_EQ(format_regedit(root),
              "REGEDIT4\r\n"
              "\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"
              "\r\n[HKEY_LOCAL_MACHINE\\Software\\Empty]\r\n"
              "\r\n[HKEY_LOCAL_MACHINE\\Software\\Orvane Tinkerware]\r\n"
              "\"Sweeplux\"=\"C:\\\\Orvane \\\"T\\\"\\\\Sweeplux\"\r\n"
              "@=\"default\"\r\n"
              "\"Count\"=dword:0100002a\r\n"
              "\r\n");
}

TEST(RegeditFormat, RoundTripsDataThatIsNotAPlainString) {
    RegistryKey root("HKEY_CURRENT_USER");
    RegistryKey& key = root.child("A").child("b");
    std::string binary;
    for (int i = 0; i < 100; ++i) binary.push_back(static_cast<char>(i * 7));
    key.set_value("long binary", 3, binary);                          // wraps over lines
    key.set_value("no terminator", 1, "abc");                         // REG_SZ without NUL
    key.set_value("inner nul", 1, std::string("a\0b\0", 4));
    key.set_value("line break", 1, sz("one\r\ntwo"));
    key.set_value("expand", 2, sz("%WINDIR%"));
    key.set_value("short dword", 4, "\x01");
    key.set_value("empty", 3, "");
    key.set_value("\xC4rger", 1, sz("\xE9t\xE9"));                    // Windows-1252 bytes
    root.set_value("on the root", 1, sz("x"));

    std::string text = format_regedit(root);
    RegeditParse parse = parse_regedit(text, "HKEY_CURRENT_USER");
    ASSERT_TRUE(parse.root) << parse.error_line << ": " << parse.error;
    EXPECT_TRUE(*parse.root == root) << text;
    EXPECT_NE(text.find(",\\\r\n  "), std::string::npos) << "long hex data is continued";
}

TEST(RegeditFormat, ReadsWhatOtherToolsWrite) {
    const char* text =
        "REGEDIT4\n"
        "; a comment\n"
        "[hkey_local_machine\\Software\\Gone]\n"
        "\"x\"=\"1\"\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Kept]\n"
        "\"bytes\" = hex:01,02,\\\n"
        "    03,04\n"
        "\"typed\"=hex(7):61,00,00\n"
        "\"dropped\"=\"soon\"\n"
        "\"dropped\"=-\n"
        "[-HKEY_LOCAL_MACHINE\\Software\\Gone]\n";
    RegeditParse parse = parse_regedit(text, "HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(parse.root) << parse.error_line << ": " << parse.error;
    RegistryKey* software = parse.root->find_child("SOFTWARE");
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(software->find_child("gone"), nullptr);
    RegistryKey* kept = software->find_child("kept");
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->values().size(), 2u);
    EXPECT_EQ(kept->values()[0].data, std::string("\x01\x02\x03\x04"));
    EXPECT_EQ(kept->values()[1].type, 7u);
    EXPECT_EQ(kept->values()[1].data, std::string("a\0\0", 3));
}

TEST(RegeditFormat, NamesTheLineOfTheFirstFault) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"REGEDIT5\r\n", 1},
        {"REGEDIT4\r\n\"v\"=\"outside a key\"\r\n", 2},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\r\n", 2},
        {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\\\B]\r\n", 2},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=\"bad \\x escape\"\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=\"no end\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\" \"x\"\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=dword:123\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=hex:01,zz\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=hex:01,\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=hex:01,\\\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=hex:01,\\\r\n  02,,03\r\n", 4},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=\"x\" trailing\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\ngarbage\r\n", 3},
        {"REGEDIT4\r\n[-HKEY_LOCAL_MACHINE]\r\n", 2},
    };
    for (const Case& c : cases) {
        RegeditParse parse = parse_regedit(c.text, "HKEY_LOCAL_MACHINE");
        EXPECT_FALSE(parse.root) << c.text;
        EXPECT_EQ(parse.error_line, c.line) << c.text;
        EXPECT_FALSE(parse.error.empty()) << c.text;
    }
}

// "[HKEY_LOCAL_MACHINE\k\k...]" with `levels` names below the root.
std::string deep_section(std::size_t levels, std::string path = "HKEY_LOCAL_MACHINE") {
    for (std::size_t i = 0; i < levels; ++i) path += "\\k";
    return "[" + path + "]\r\n";
}

TEST(RegeditFormat, KeysReachAtMostTheRegistrysFiveHundredAndTwelveLevels) {
    RegeditParse deepest = parse_regedit("REGEDIT4\r\n" + deep_section(kMaxKeyLevels), "HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(deepest.root) << deepest.error;
    const RegistryKey* key = deepest.root.get();
    for (std::size_t i = 0; i < kMaxKeyLevels; ++i) key = key->find_child("K");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->children().empty());

    const std::string too_deep[] = {deep_section(kMaxKeyLevels + 1), "[-" + deep_section(5000).substr(1)};
    for (const std::string& section : too_deep) {
        RegeditParse parse = parse_regedit("REGEDIT4\r\n; deep\r\n" + section, "HKEY_LOCAL_MACHINE");
        EXPECT_FALSE(parse.root);
        EXPECT_EQ(parse.error_line, 3);
        EXPECT_EQ(parse.error, "a key more than 512 levels deep");
    }
}

// Runs `work` on a thread with a stack of `bytes`, as small as a sanitizer's frames make a
// normal stack seem to a deep recursion.
void on_small_stack(std::size_t bytes, void (*work)()) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, [](void* f) -> void* {
                  reinterpret_cast<void (*)()>(f)();
                  return nullptr;
              }, reinterpret_cast<void*>(work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(RegeditFormat, ATreeOfAnyDepthIsWrittenWithoutRecursion) {
    // Deeper than a file may be: a tree built in memory is not bounded by the reader.
    static std::string text;
    on_small_stack(256 * 1024, [] {
        RegistryKey root("HKEY_CURRENT_USER");
        RegistryKey* key = &root;
        for (int i = 0; i < 5000; ++i) key = &key->child("k");
        key->set_value("deepest", 4, std::string("\x07\0\0\0", 4));
        text = format_regedit(root);
        // The tree goes too: a chain of owning pointers frees itself recursively.
        while (!root.children().empty()) {
            RegistryKey* parent = &root;
            while (!parent->find_child("k")->children().empty()) parent = parent->find_child("k");
            parent->remove_child("k");
        }
    });
    EXPECT_TRUE(text.ends_with("\r\n" + deep_section(5000, "HKEY_CURRENT_USER") + "\"deepest\"=dword:00000007\r\n\r\n"));
}

TEST(RegistryKeyValues, ManyValuesAreFoundWithoutRegardToCaseAndKeepTheirOrder) {
    RegistryKey key("Many");
    constexpr int kValues = 20000;
    for (int i = 0; i < kValues; ++i) key.set_value("Value" + std::to_string(i), 4, std::to_string(i));
    key.set_value("VALUE7", 1, "seven");   // the same value, spelled otherwise
    ASSERT_EQ(key.values().size(), static_cast<std::size_t>(kValues));
    EXPECT_EQ(key.values()[7].name, "Value7");
    EXPECT_EQ(key.values()[7].data, "seven");
    EXPECT_TRUE(key.delete_value("value3"));
    EXPECT_FALSE(key.delete_value("Value3"));
    EXPECT_EQ(key.values()[3].name, "Value4");
    for (int i : {0, 4, 7, 9999, kValues - 1}) {
        const RegistryValue* value = key.find_value("vAlUe" + std::to_string(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->name, "Value" + std::to_string(i));
    }
    EXPECT_EQ(key.find_value("Value3"), nullptr);
    key.set_value("value3", 1, "back");
    EXPECT_EQ(key.values().back().name, "value3");
    EXPECT_EQ(key.find_value("VALUE3")->data, "back");
    EXPECT_EQ(key.find_value("Value19999")->data, "19999");
}

}  // namespace
}  // namespace winsim::registry
