// Waiting for and looking at messages: what GetMessageA, PeekMessageA and
// MsgWaitForMultipleObjects do when the queue has nothing, which is when the clock moves,
// the host's input is read and the scripted user acts.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "user/message_queue.h"

namespace winsim::user::message_loop {

// Takes the next message, waiting until there is one.
void wait_for(MSG& msg, const MessageFilter& filter);
// Looks once; false when nothing is there.
bool look(MSG& msg, const MessageFilter& filter, bool remove);
// Reads what the host's mouse and keyboard have done into the queue.
bool read_host_input();

// Whether one of the objects a wait is given is signalled now.
using Signalled = std::function<bool()>;
// Waits until an object is signalled (all of them, and news too, with `wait_all`), news of a
// kind in `wake_mask` arrives, or `timeout_ms` (INFINITE: never) has passed; answers as
// MsgWaitForMultipleObjects does.
DWORD wait_for_news(const std::vector<Signalled>& objects, bool wait_all, DWORD timeout_ms, UINT wake_mask);

}  // namespace winsim::user::message_loop
