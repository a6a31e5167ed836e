#pragma once

#include "engine/world/Object.hpp"

#include <initializer_list>

namespace nivlet {

// Subscribes a game object to each event type. The engine refuses only while it is stopped or
// for a second subscription to the same type; a refusal is logged ("Error subscribing <object
// type> to <event type>") and the object lives on without those events.
void subscribeTo(vq::Object& object, std::initializer_list<const char*> eventTypes);

} // namespace nivlet
