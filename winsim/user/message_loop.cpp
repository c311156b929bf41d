#include "user/message_loop.h"

#include <algorithm>
#include <optional>

#include "gdi/display.h"
#include "machine/clock.h"
#include "user/idle_actor.h"
#include "user/painting.h"

namespace winsim::user::message_loop {

namespace {

// How long a real-clock wait sleeps before it looks at the host's input again.
constexpr std::uint32_t kRealPollMs = 5;

std::optional<std::uint32_t> earliest(std::optional<std::uint32_t> a, std::optional<std::uint32_t> b,
                                      std::uint32_t now) {
    if (!a) return b;
    if (!b) return a;
    return static_cast<std::int32_t>(*a - now) <= static_cast<std::int32_t>(*b - now) ? a : b;
}

std::optional<std::uint32_t> actor_wake(const IdleActor* actor) {
    return actor ? actor->wake_tick() : std::nullopt;
}

// Lets time pass while the program waits with nothing to take: up to `next`, the first
// moment something can happen, or a little while when nothing will.
void let_time_pass(std::optional<std::uint32_t> next) {
    machine::Clock& clock = machine::clock();
    const std::uint32_t now = clock.now();
    if (clock.is_virtual()) {
        if (next) {
            if (static_cast<std::int32_t>(*next - now) > 0) clock.advance_to(*next);
            else clock.advance(1);
            return;
        }
        // Nothing will ever come from the program itself: only a person at a real display,
        // or a process that ends, can still act, so look again a little later.
        machine::Clock(machine::Clock::Mode::Real).sleep(kRealPollMs);
        return;
    }
    std::uint32_t pause = kRealPollMs;
    if (next) pause = std::min<std::uint32_t>(pause, static_cast<std::uint32_t>(std::max<std::int32_t>(0, static_cast<std::int32_t>(*next - now))));
    clock.sleep(pause);
}

}  // namespace

bool read_host_input() {
    bool any = false;
    gdi::InputEvent event;
    while (gdi::display().poll_input(event)) {
        MessageQueue::instance().push_input(event);
        any = true;
    }
    return any;
}

void wait_for(MSG& msg, const MessageFilter& filter) {
    MessageQueue& queue = MessageQueue::instance();
    for (;;) {
        painting::present_if_changed();
        if (queue.take(msg, filter, true)) {
            queue.last_look_found_nothing = false;
            queue.mark_seen(filter.takes_everything());
            return;
        }
        queue.last_look_found_nothing = true;
        if (read_host_input()) continue;
        IdleActor* actor = idle_actor();
        if (actor && actor->on_idle(true)) continue;
        auto timer = queue.timers().next_due([&](HWND h) { return filter.window_matches(h); });
        let_time_pass(earliest(timer, actor_wake(actor), machine::clock().now()));
    }
}

bool look(MSG& msg, const MessageFilter& filter, bool remove) {
    MessageQueue& queue = MessageQueue::instance();
    painting::present_if_changed();
    bool found = queue.take(msg, filter, remove);
    if (!found) {
        bool acted = read_host_input();
        if (IdleActor* actor = idle_actor()) acted = actor->on_idle(false) || acted;
        found = acted && queue.take(msg, filter, remove);
    }
    queue.last_look_found_nothing = !found;
    queue.mark_seen(filter.takes_everything());
    return found;
}

namespace {

// The answer of a wait, its objects as they are now and news or none; nothing while it goes on.
std::optional<DWORD> wait_answer(const std::vector<Signalled>& objects, bool wait_all, bool news) {
    if (wait_all) {
        for (const Signalled& signalled : objects)
            if (!signalled()) return std::nullopt;
        return news ? std::optional<DWORD>(WAIT_OBJECT_0) : std::nullopt;
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]()) return static_cast<DWORD>(WAIT_OBJECT_0 + i);
    if (news) return static_cast<DWORD>(WAIT_OBJECT_0 + objects.size());
    return std::nullopt;
}

}  // namespace

DWORD wait_for_news(const std::vector<Signalled>& objects, bool wait_all, DWORD timeout_ms, UINT wake_mask) {
    MessageQueue& queue = MessageQueue::instance();
    machine::Clock& clock = machine::clock();
    const std::uint32_t start = clock.now();
    // Waiting for nothing but input, for ever, is what GetMessageA does.
    const bool blocking = objects.empty() && timeout_ms == INFINITE;
    for (;;) {
        painting::present_if_changed();
        const bool news = (queue.news() & wake_mask) != 0;
        if (std::optional<DWORD> answer = wait_answer(objects, wait_all, news)) {
            // The wait has looked at the queue: what it found is news no longer.
            if (news) queue.mark_seen(false);
            return *answer;
        }
        if (read_host_input()) continue;
        IdleActor* actor = idle_actor();
        if (actor && actor->on_idle(blocking)) continue;
        const std::uint32_t now = clock.now();
        std::optional<std::uint32_t> next = actor_wake(actor);
        if (timeout_ms != INFINITE) {
            if (now - start >= timeout_ms) return WAIT_TIMEOUT;
            next = earliest(next, start + timeout_ms, now);
        }
        // Timers already due were seen by the last look; only one falling due later is news.
        if (wake_mask & QS_TIMER) next = earliest(next, queue.timers().next_due_after(now), now);
        let_time_pass(next);
    }
}

}  // namespace winsim::user::message_loop
