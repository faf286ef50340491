/*
 * Keeps one attached view for the whole program, a later Attach replacing the earlier one.
 */
#include "game/match/match_view.h"

namespace game {

namespace {
struct Attached {
  engine::core::Handle<engine::core::Component> owner;
  MatchView* view = nullptr;
};
Attached& Slot() {
  static Attached current;
  return current;
}
}  // namespace

// The raw view pointer is handed out only while the owner's handle still holds.
MatchView* MatchView::Current() { return Slot().owner ? Slot().view : nullptr; }

void MatchView::Attach(engine::core::Component& owner, MatchView& view) { Slot() = {&owner, &view}; }

}  // namespace game
