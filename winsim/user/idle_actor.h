// Someone besides the host's mouse and keyboard who acts while the program waits for input
// (the scripted user). The session puts one in place; the message loop only asks it.
#pragma once

#include <cstdint>
#include <optional>

namespace winsim::user {

class IdleActor {
public:
    virtual ~IdleActor() = default;

    // The program found nothing to take: `blocking` when it waits (GetMessageA), not when
    // it polls (PeekMessageA). Answers whether it did something the program should see.
    virtual bool on_idle(bool blocking) = 0;

    // The tick at which the actor wants to look again (end of a sleep, time limit).
    virtual std::optional<std::uint32_t> wake_tick() const = 0;
};

// The actor of this thread's message loop, or null; set_idle_actor does not take ownership.
IdleActor* idle_actor();
void set_idle_actor(IdleActor* actor);

}  // namespace winsim::user
