#pragma once
// MatchView: what a match asks of the screen it is played on. The match sits below the screens,
// so it never names them; the gameplay screen implements this and attaches itself while it
// lives. Without a screen (tests and benchmarks that build the match alone) there is no view and
// the match plays on by itself.
#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::core {
class Object;
}

namespace game {

class MatchView {
 public:
  // The attached view; none in a scene without the gameplay screen.
  static MatchView* Current();

  // The intro camera has landed: the start area, the settings and the booster show.
  virtual void UIIntroGame() = 0;
  // The match has started: the title leaves and the clock runs.
  virtual void UIStartGame() = 0;
  // The match is decided: the end-of-match popup, once.
  virtual void RequestEndPopup(bool isWin) = 0;
  // The end-of-match popup is up (the player's death and revive wait no more).
  virtual bool EndPopupShown() const = 0;
  // The revive offer after the player's death; `revive` brings the player back.
  virtual void ShowPopupRevive(std::function<void()> revive) = 0;
  // Where the characters' name indicators go.
  virtual engine::core::Object* IndicatorCanvas() const = 0;
  // A scene load is under way: the match holds still meanwhile.
  virtual bool SceneLoading() const = 0;
  // Seconds left on the match clock; none without a clock.
  virtual std::optional<int> ClockSeconds() const = 0;
  // The winner's confetti.
  virtual void ShowConfetti() = 0;

 protected:
  MatchView() = default;
  ~MatchView() = default;
  // The newest view attached is the current one, for as long as `owner` (the component that
  // is the view) lives.
  static void Attach(engine::core::Component& owner, MatchView& view);
};

}  // namespace game
