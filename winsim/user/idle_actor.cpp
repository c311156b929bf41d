#include "user/idle_actor.h"

namespace winsim::user {

namespace {

IdleActor* current = nullptr;

}  // namespace

IdleActor* idle_actor() { return current; }

void set_idle_actor(IdleActor* actor) { current = actor; }

}  // namespace winsim::user
