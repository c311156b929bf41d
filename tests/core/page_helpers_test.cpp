// Showing counts in a page's controls and keeping the page responsive during long work.
#include <gtest/gtest.h>

#include <optional>

#include "core/path_helpers.h"
#include "scratch_machine.h"
#include "test_page.h"
#include "user/idle_actor.h"

namespace {

TEST(FormatThousands, PutsACommaOnlyWhereMoreDigitsFollow) {
    ScratchMachine machine;
    TestPage page;
    struct Case {
        DWORD value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},           {100, "100"},         {999, "999"},
        {1000, "1,000"},    {12345, "12,345"},    {964803, "964,803"},
        {1000000, "1,000,000"}, {4294967295u, "4,294,967,295"},
    };
    for (const Case& c : cases) {
        FormatThousands(page.window, 401, c.value);
        EXPECT_EQ(page.text(401), c.text) << c.value;
    }
}

// Sizes of drives beyond 4 GiB, where the digits come from both halves of the number.
TEST(FormatThousands, SizesBeyondThirtyTwoBitsKeepEveryDigit) {
    const struct {
        ULONGLONG value;
        const char* text;
    } cases[] = {
        {4294967296ull, "4,294,967,296"},
        {10000000000ull, "10,000,000,000"},
        {1099511627775ull, "1,099,511,627,775"},
        {0x0000000A0000FFFFull, "42,949,738,495"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) {
        char text[THOUSANDS_TEXT_SIZE];
        FormatThousandsText(text, c.value);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

int page_messages = 0;
int page_timers = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ++page_messages;
        return 0;
    }
    if (message == WM_TIMER) {
        ++page_timers;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Counts how often the program looked at the queue and found nothing, or waited: a polling
// pause does so once a millisecond of the clock, a sleeping one when something arrives.
class LookCounter : public winsim::user::IdleActor {
public:
    LookCounter() { winsim::user::set_idle_actor(this); }
    ~LookCounter() override { winsim::user::set_idle_actor(nullptr); }
    bool on_idle(bool) override {
        ++looks;
        return false;
    }
    std::optional<std::uint32_t> wake_tick() const override { return std::nullopt; }
    int looks = 0;
};

// A page whose procedure counts its WM_APP messages and timers, beside another window.
class PumpMessagesFor : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowLongPtrA(page.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
        page_messages = 0;
        page_timers = 0;
    }
    void expect_other_message_still_queued() {
        MSG message;
        EXPECT_TRUE(PeekMessageA(&message, other.window, WM_APP, WM_APP, PM_REMOVE))
            << "a message for another window stays in the queue";
    }
    ScratchMachine machine;
    TestPage page;
    TestPage other;
};

TEST_F(PumpMessagesFor, HandlesThePagesMessagesAndLeavesOthersQueued) {
    PostMessageA(page.window, WM_APP, 0, 0);
    PostMessageA(other.window, WM_APP, 0, 0);

    ::PumpMessagesFor(page.window, 0);  // at least one pass runs
    EXPECT_EQ(page_messages, 1);

    PostMessageA(page.window, WM_APP, 0, 0);
    DWORD start = GetTickCount();
    ::PumpMessagesFor(page.window, 40);
    EXPECT_GE(GetTickCount() - start, 40u) << "returns only after the duration";
    EXPECT_EQ(page_messages, 2);
    expect_other_message_still_queued();
}

TEST_F(PumpMessagesFor, SleepsUntilThePageHasAMessageOrTheTimeIsUp) {
    SetTimer(page.window, 1, 100, nullptr);
    PostMessageA(other.window, WM_APP, 0, 0);
    LookCounter counter;
    DWORD start = GetTickCount();
    ::PumpMessagesFor(page.window, 500);
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 500u);
    EXPECT_LE(elapsed, 502u);
    EXPECT_EQ(page_timers, 5);
    EXPECT_LT(counter.looks, 30) << "a pause that polled would look some 500 times";
    KillTimer(page.window, 1);
    expect_other_message_still_queued();
}

}  // namespace
