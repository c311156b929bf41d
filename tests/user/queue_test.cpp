// The message queue, timers and the virtual clock.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "gdi/display.h"
#include "machine/clock.h"
#include "machine/prefix.h"
#include "test_machine.h"
#include "user/message_queue.h"
#include "user/timer_table.h"

using namespace user_test;

namespace {

using Queue = WindowTest;
using Timers = WindowTest;

HWND popup(bool visible = false) {
    return CreateWindowExA(0, recording_class(), "", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

// A polling loop, as programs long wrote their pauses: one message per pass, for the window
// and its children only, until the duration has passed.
void pump_messages_for(HWND hwnd, DWORD duration) {
    DWORD start = GetTickCount();
    DWORD now;
    do {
        now = GetTickCount();
        MSG msg;
        if (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    } while (now - start < duration);
}

// The same pause sleeping between messages, as the installer's pauses do; counts its looks.
void sleep_messages_for(HWND hwnd, DWORD duration, int& looks) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        ++looks;
        BOOL handled = PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE);
        if (handled) DispatchMessageA(&msg);
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= duration) return;
        if (!handled && MsgWaitForMultipleObjects(0, nullptr, FALSE, duration - elapsed, QS_ALLINPUT) == WAIT_TIMEOUT)
            return;
    }
}

struct PauseOutcome {
    DWORD elapsed;    // milliseconds of the clock the pause took
    int page_timers;  // WM_TIMER messages the page handled
};

// A page and a backdrop with a 50 ms timer each and a message posted to the backdrop; `pause`
// runs on the page for 500 ms. Nothing of the backdrop's is handled meanwhile, and its message
// is still first in the queue afterwards.
PauseOutcome pause_on_page(const std::function<void(HWND, DWORD)>& pause) {
    HWND backdrop = popup();
    HWND page = popup();
    SetTimer(page, 200, 50, nullptr);
    SetTimer(backdrop, 100, 50, nullptr);
    PostMessageA(backdrop, WM_USER, 0, 0);
    log().clear();
    DWORD before = GetTickCount();
    pause(page, 500);
    PauseOutcome outcome{GetTickCount() - before, 0};
    for (const Logged& l : log()) {
        EXPECT_NE(l.hwnd, backdrop) << "message " << l.message;
        if (l.hwnd == page && l.message == WM_TIMER) ++outcome.page_timers;
    }
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, backdrop);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    return outcome;
}

}  // namespace

TEST(TimerTable, DueTimersComeEarliestFirstAndRestartFromWhenTaken) {
    winsim::user::TimerTable table;
    auto any = [](HWND) { return true; };
    HWND a = reinterpret_cast<HWND>(0x10);
    HWND b = reinterpret_cast<HWND>(0x20);
    table.set(a, 1, 300, nullptr, 1000);
    table.set(b, 2, 100, nullptr, 1000);
    EXPECT_FALSE(table.take_due(1099, any, true));
    auto first = table.take_due(1500, any, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hwnd, b);   // due at 1100, before a's 1300
    auto second = table.take_due(1500, any, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->hwnd, a);
    // A late timer fires once, then counts its interval from when it was taken.
    EXPECT_FALSE(table.take_due(1500, any, true));
    EXPECT_EQ(*table.next_due(), 1600u);
    EXPECT_TRUE(table.kill(b, 2));
    EXPECT_FALSE(table.kill(b, 2));
    EXPECT_EQ(*table.next_due(), 1800u);
    // Setting a timer again restarts it; intervals below the system minimum are raised to it.
    table.set(a, 1, 1, nullptr, 2000);
    EXPECT_EQ(*table.next_due(), 2010u);
}

TEST(TimerTable, DueTimesSurviveTheTickCountWrapping) {
    winsim::user::TimerTable table;
    table.set(reinterpret_cast<HWND>(0x10), 1, 100, nullptr, 0xFFFFFFC0u);
    auto any = [](HWND) { return true; };
    EXPECT_FALSE(table.take_due(0xFFFFFFF0u, any, false));
    EXPECT_TRUE(table.take_due(0x30u, any, false));
}

TEST(Clock, VirtualClockMovesOnlyForward) {
    winsim::machine::Clock clock(winsim::machine::Clock::Mode::Virtual);
    std::uint32_t start = clock.now();
    clock.advance_to(start + 250);
    EXPECT_EQ(clock.now(), start + 250);
    clock.advance_to(start + 100);
    EXPECT_EQ(clock.now(), start + 250);
    clock.advance(5);
    EXPECT_EQ(clock.now(), start + 255);
}

TEST_F(Queue, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
    HWND hwnd = popup(true);
    SetTimer(hwnd, 5, 10, nullptr);
    winsim::machine::clock().advance(20);
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&msg);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(Queue, QuitEndsGetMessageAfterThePostedMessages) {
    PostQuitMessage(3);
    PostMessageA(nullptr, WM_USER, 0, 0);
    MSG msg;
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Queue, InvalidWindowFilter) {
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x4321), 0, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x4321), WM_USER, 0, 0));
}

TEST_F(Queue, WindowFilterTakesTheWindowAndItsChildrenAndLeavesTheRest) {
    HWND page = popup();
    HWND control = CreateWindowExA(0, recording_class(), "", WS_CHILD, 0, 0, 10, 10, page, nullptr, nullptr, nullptr);
    HWND other = popup();
    PostMessageA(other, WM_USER + 1, 0, 0);
    PostMessageA(control, WM_USER + 2, 0, 0);
    PostMessageA(page, WM_USER + 3, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, page, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    ASSERT_TRUE(PeekMessageA(&msg, page, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, control);
    ASSERT_TRUE(PeekMessageA(&msg, page, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, page);
    EXPECT_FALSE(PeekMessageA(&msg, page, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
    // A message range filter.
    PostMessageA(other, WM_USER + 5, 0, 0);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 6, WM_USER + 9, PM_REMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
}

TEST_F(Queue, PollingHandlesOnlyItsWindowAndItsTimersWhileTheClockMoves) {
    PauseOutcome polled = pause_on_page(pump_messages_for);
    EXPECT_GE(polled.elapsed, 500u);
    EXPECT_LT(polled.elapsed, 520u);
    EXPECT_GE(polled.page_timers, 9);
    EXPECT_LE(polled.page_timers, 10);
}

TEST_F(Queue, TickCountStandsStillWhileSomethingCanBeDelivered) {
    HWND hwnd = popup();
    PostMessageA(hwnd, WM_USER, 0, 0);
    DWORD a = GetTickCount();
    DWORD b = GetTickCount();
    EXPECT_EQ(a, b);
    pump();
    DWORD c = GetTickCount();
    DWORD d = GetTickCount();
    EXPECT_EQ(d, c + 1);
}

TEST_F(Timers, OneShotTimerKilledInItsHandlerFiresOnce) {
    HWND hwnd = popup();
    ASSERT_EQ(SetTimer(hwnd, 100, 250, nullptr), 100u);
    DWORD set_at = GetTickCount();
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));   // an idle wait jumps to the due time
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 100u);
    EXPECT_GE(GetTickCount() - set_at, 250u);
    EXPECT_LT(GetTickCount() - set_at, 260u);
    EXPECT_TRUE(KillTimer(hwnd, msg.wParam));
    EXPECT_FALSE(KillTimer(hwnd, msg.wParam));
    winsim::machine::clock().advance(10000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Timers, DestroyedWindowsTimersStop) {
    HWND hwnd = popup();
    SetTimer(hwnd, 1, 10, nullptr);
    DestroyWindow(hwnd);
    winsim::machine::clock().advance(100);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
}

namespace {
int timer_proc_calls = 0;
void CALLBACK count_timer(HWND, UINT, UINT_PTR, DWORD) { ++timer_proc_calls; }
}  // namespace

TEST_F(Timers, TimerProcedureRunsWhenTheMessageIsDispatched) {
    UINT_PTR id = SetTimer(nullptr, 0, 20, count_timer);
    ASSERT_NE(id, 0u);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    DispatchMessageA(&msg);
    EXPECT_EQ(timer_proc_calls, 1);
    KillTimer(nullptr, id);
}

TEST_F(Queue, TranslateMessageMakesCharactersOfControlKeys) {
    HWND hwnd = popup(true);
    MSG key{};
    key.hwnd = hwnd;
    key.message = WM_KEYDOWN;
    key.wParam = VK_RETURN;
    EXPECT_TRUE(TranslateMessage(&key));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('\r'));
    key.wParam = 'A';
    TranslateMessage(&key);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
}

namespace {

DWORD wait_for_news(DWORD timeout, DWORD mask = QS_ALLINPUT) {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, mask);
}

// Looks at the queue without taking anything, as a pump for another window does.
void look_past_everything() {
    HWND nobody = popup();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nobody, 0, 0, PM_REMOVE));
    DestroyWindow(nobody);
}

}  // namespace

TEST_F(Queue, WaitingForMessagesWakesOnlyForWhatArrivedSinceTheLastLook) {
    struct Case {
        const char* what;
        std::function<void(HWND)> arrive;  // what happens before the wait, after a look
        DWORD mask;
        DWORD answer;
        DWORD waited;  // milliseconds of the clock the wait took
    };
    auto key = [](HWND) {
        winsim::gdi::InputEvent e;
        e.kind = winsim::gdi::InputEvent::Kind::KeyDown;
        e.key = 'A';
        winsim::user::MessageQueue::instance().push_input(e);
    };
    const Case cases[] = {
        {"nothing", [](HWND) {}, QS_ALLINPUT, WAIT_TIMEOUT, 300},
        {"a posted message", [](HWND w) { PostMessageA(w, WM_USER, 0, 0); }, QS_ALLINPUT, WAIT_OBJECT_0, 0},
        {"a posted message, not asked for", [](HWND w) { PostMessageA(w, WM_USER, 0, 0); }, QS_PAINT, WAIT_TIMEOUT, 300},
        {"a key", key, QS_KEY, WAIT_OBJECT_0, 0},
        {"a key, not asked for", key, QS_MOUSE | QS_POSTMESSAGE, WAIT_TIMEOUT, 300},
        {"a window to paint", [](HWND w) { InvalidateRect(w, nullptr, FALSE); }, QS_PAINT, WAIT_OBJECT_0, 0},
        {"a timer falling due", [](HWND w) { SetTimer(w, 7, 120, nullptr); }, QS_TIMER, WAIT_OBJECT_0, 120},
        {"a timer, not asked for", [](HWND w) { SetTimer(w, 7, 120, nullptr); }, QS_KEY, WAIT_TIMEOUT, 300},
    };
    for (const Case& c : cases) {
        clear_desktop();
        HWND hwnd = popup(true);
        pump();
        look_past_everything();
        c.arrive(hwnd);
        DWORD before = GetTickCount();
        EXPECT_EQ(wait_for_news(300, c.mask), c.answer) << c.what;
        DWORD waited = GetTickCount() - before;
        EXPECT_GE(waited, c.waited) << c.what;
        EXPECT_LE(waited, c.waited + 2) << c.what;
    }
}

TEST_F(Queue, WaitingForMessagesSleepsThroughWhatALookPassedOver) {
    HWND page = popup();
    HWND other = popup();
    SetTimer(other, 1, 10, nullptr);
    winsim::machine::clock().advance(20);
    PostMessageA(other, WM_USER, 0, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, page, 0, 0, PM_REMOVE));
    DWORD before = GetTickCount();
    EXPECT_EQ(wait_for_news(250), static_cast<DWORD>(WAIT_TIMEOUT)) << "the other window's message and due timer are old";
    EXPECT_GE(GetTickCount() - before, 250u);

    // A wait looks at the queue as well: what woke one wait does not wake the next.
    PostMessageA(other, WM_USER + 1, 0, 0);
    EXPECT_EQ(wait_for_news(250), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(wait_for_news(250), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(PeekMessageA(&msg, other, WM_USER, WM_USER, PM_REMOVE)) << "nothing was taken off the queue";
}

TEST_F(Queue, WaitingForMessagesOnTheRealClockSleepsUntilTheTimeout) {
    winsim::machine::reset_clock(winsim::machine::Clock::Mode::Real);
    HWND hwnd = popup();
    look_past_everything();
    DWORD before = GetTickCount();
    EXPECT_EQ(wait_for_news(60), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(GetTickCount() - before, 60u);
    PostMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(wait_for_news(INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    winsim::machine::reset_clock(winsim::machine::Clock::Mode::Virtual);
}

TEST_F(Queue, AllPostMessageStaysNewsUntilALookWithoutFilter) {
    HWND page = popup();
    HWND other = popup();
    PostMessageA(other, WM_USER, 0, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, page, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(wait_for_news(100, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(wait_for_news(100, QS_ALLPOSTMESSAGE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(wait_for_news(100, QS_ALLPOSTMESSAGE), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(Queue, WaitingForMessagesAndObjects) {
    // A program of the machine that ends at once.
    std::ofstream(scratch_folder() / "winsim.ini") << "[drives]\nC = fixed\n[programs]\nquick.exe = true\n";
    winsim::machine::Prefix::reload();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char line[] = "quick.exe";
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    HWND hwnd = popup();
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_OBJECT_0))
        << "returns when the process has ended";

    HANDLE both[2] = {process.hThread, process.hProcess};
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, TRUE, 100, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT))
        << "waiting for all wants news besides the objects";
    PostMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, TRUE, 100, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));

    HANDLE bad = reinterpret_cast<HANDLE>(0x7654);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &bad, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    HANDLE many[MAXIMUM_WAIT_OBJECTS] = {};
    EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

// A pause that sleeps: the clock jumps from one event to the next instead of moving a
// millisecond a look.
TEST_F(Queue, ASleepingPauseHandlesOnlyItsWindowAndLooksOnlyWhenWoken) {
    int looks = 0;
    PauseOutcome slept = pause_on_page([&](HWND page, DWORD duration) { sleep_messages_for(page, duration, looks); });
    EXPECT_EQ(slept.elapsed, 500u);
    EXPECT_EQ(slept.page_timers, 10);
    EXPECT_LE(looks, 2 * 10 + 2) << "a look for each timer and one after it, not one a millisecond";
}
