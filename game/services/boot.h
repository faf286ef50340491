#pragma once
// The service managers on the persistent managers' object, in the order the boot sequence needs
// them: the start-up and remote values, analytics, attribution and consent first, then the ads.
#include "engine/core/object.h"

namespace game {

void AddServiceManagers(engine::core::Object& managers);
void AddAdManagers(engine::core::Object& managers);

}  // namespace game
