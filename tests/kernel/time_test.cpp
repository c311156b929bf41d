#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::uint64_t ticks(const FILETIME& ft) { return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

constexpr std::uint64_t kHour = 36000000000ull;

// Sets TZ for one test and puts the old value back.
class ZoneForTest {
public:
    explicit ZoneForTest(const std::string& zone) {
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ZoneForTest() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// A zone of our own, written as a TZif file (RFC 8536) whose offsets change on fixed dates,
// so that the bias in force "now" is known whatever the date the test runs on.
struct ZoneType {
    std::int32_t offset_seconds;   // east of UTC
    bool daylight;
    const char* name;
};

void put_be(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xFF);
}

// `types[0]` holds before the first transition; transition i switches to `types[i + 1]`.
// `footer` is the POSIX rule for times after the last transition.
std::string zone_file(const std::vector<ZoneType>& types, const std::vector<std::int64_t>& transitions,
                      const std::string& footer) {
    std::string names;
    std::vector<int> name_index;
    for (const ZoneType& t : types) {
        name_index.push_back(int(names.size()));
        names += t.name;
        names += '\0';
    }
    auto header = [](std::string& out, std::uint32_t times, std::uint32_t types_count, std::uint32_t chars) {
        out += "TZif2";
        out += std::string(15, '\0');
        for (std::uint32_t count : {0u, 0u, 0u, times, types_count, chars}) put_be(out, count, 4);
    };
    std::string out;
    // The version 1 block, which readers of version 2 skip: one type, no transitions.
    header(out, 0, 1, 4);
    put_be(out, 0, 4);
    out += std::string("\0\0UTC\0", 6);
    header(out, std::uint32_t(transitions.size()), std::uint32_t(types.size()), std::uint32_t(names.size()));
    for (std::int64_t at : transitions) put_be(out, std::uint64_t(at), 8);
    for (std::size_t i = 0; i < transitions.size(); ++i) out += char(i + 1);
    for (std::size_t i = 0; i < types.size(); ++i) {
        put_be(out, std::uint32_t(types[i].offset_seconds), 4);
        out += char(types[i].daylight ? 1 : 0);
        out += char(name_index[i]);
    }
    out += names;
    out += "\n" + footer + "\n";
    return out;
}

constexpr std::int64_t kYear2000 = 946684800;     // 2000-01-01 00:00 UTC
constexpr std::int64_t kYear2400 = 13569465600;   // 2400-01-01 00:00 UTC

FILETIME local_time(WORD year, WORD month, WORD day, WORD hour) {
    SYSTEMTIME st{year, month, 0, day, hour, 0, 0, 0};
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return ft;
}

}  // namespace

TEST(SystemTimeToFileTime, CountsFrom1601AndRejectsImpossibleDates) {
    struct Case { SYSTEMTIME time; std::uint64_t ticks; };
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 6, 1, 0, 0, 0, 0}, 116444736000000000ull},   // the day of week is not checked
        {{2000, 2, 2, 29, 12, 30, 15, 250}, 125963010152500000ull},
        {{2026, 12, 4, 31, 23, 59, 59, 999}, 134432351999990000ull},
    };
    for (const Case& k : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&k.time, &ft)) << k.time.wYear;
        EXPECT_EQ(ticks(ft), k.ticks) << k.time.wYear;
    }
    const SYSTEMTIME invalid[] = {{1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0},
                                  {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 1, 0, 0, 0, 0, 0, 0},
                                  {2000, 1, 0, 1, 24, 0, 0, 0},  {2000, 1, 0, 1, 0, 60, 0, 0},
                                  {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000}};
    for (const SYSTEMTIME& t : invalid) {
        FILETIME ft{};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

// Windows applies the bias of the moment of the call, daylight saving included, to every
// converted time, whatever the season of the time converted. The zones change their offsets
// on fixed dates (2000 and 2400), so "now" lies on a known side of them on any day.
TEST(LocalFileTimeToFileTime, AppliesTheBiasInForceNowDaylightSavingIncluded) {
    const auto zone_folder = std::filesystem::temp_directory_path() / ("winsim-zones-" + std::to_string(getpid()));
    std::filesystem::create_directories(zone_folder);
    auto write_zone = [&](const char* name, const std::string& bytes) {
        std::ofstream(zone_folder / name, std::ios::binary) << bytes;
        return ":" + (zone_folder / name).string();
    };
    // Standard time one hour east until 2000; daylight saving two hours east since then.
    const std::string daylight_now = write_zone(
        "daylight-now", zone_file({{3600, false, "AAA"}, {7200, true, "BBB"}, {3600, false, "AAA"}},
                                  {kYear2000, kYear2400}, "AAA-1"));
    // Daylight saving two hours east until 2000; standard time one hour east since then.
    const std::string standard_now =
        write_zone("standard-now", zone_file({{7200, true, "BBB"}, {3600, false, "AAA"}}, {kYear2000}, "AAA-1"));

    struct Case {
        std::string zone;
        FILETIME local;
        std::int64_t hours_east;
    };
    const Case cases[] = {
        // A winter day of 1990 was standard time there, yet today's daylight bias applies.
        {daylight_now, local_time(1990, 1, 15, 12), 2},
        {daylight_now, local_time(2026, 7, 1, 12), 2},
        // A summer day of 1995 had daylight saving there, yet today's standard bias applies.
        {standard_now, local_time(1995, 6, 15, 12), 1},
        {standard_now, local_time(2026, 1, 20, 12), 1},
        {"UTC0", local_time(2026, 3, 1, 12), 0},
        {"WST5", local_time(2026, 3, 1, 12), -5},   // west of Greenwich: UTC is later
    };
    for (const Case& c : cases) {
        ZoneForTest zone(c.zone);
        FILETIME utc{};
        ASSERT_TRUE(LocalFileTimeToFileTime(&c.local, &utc)) << c.zone;
        EXPECT_EQ(std::int64_t(ticks(utc)), std::int64_t(ticks(c.local)) - c.hours_east * std::int64_t(kHour))
            << c.zone << " at " << ticks(c.local);
    }
    std::error_code ignored;
    std::filesystem::remove_all(zone_folder, ignored);
}
