#pragma once
// Card_GiftWinAll: one gift box of the win-ladder reward screen. Closed, it shows the box with
// its lid and either the free-open or the open-by-ad button; opened, the prize (gold amount or a
// skin icon) rises out of the box.
//
// The box moves by a small skeletal animation of its own (assets/trophy/gift_box.json) whose
// bones are UI objects: "Box" (the body), "Lid" and "Prize" (the opened look). Played by name
// with a loop flag: "idle" (a slow bob while nothing is opened), "idle2" (an eager wiggle while
// the box waits for an ad-paid opening) and "open" (the lid pops off, the box squashes and the
// prize springs up). Every clip exists both looping and once, so the flag of a play is honoured.
// The bones sit at their parent's centre (their drawing is offset in children), so the rest pose
// the animator remembers does not depend on whether the layout has run yet.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

// The gift boxes' shared controller, read once from assets/trophy/gift_box.json (an empty one
// that holds the rest pose when the file is unreadable, logged).
engine::anim::ControllerPtr GiftBoxController();

class GiftBoxAnimation : public engine::core::Component {
 public:
  engine::core::Handle<engine::anim::Animator> animator;
  // The last animation asked for, and its loop flag.
  std::string current;
  bool loop = false;

  // Plays the animation `name` from its start; an unknown name is logged and changes nothing.
  bool PlayAnimation(const std::string& name, bool isLoop);
};

class Card_GiftWinAll : public engine::core::Component {
 public:
  int id = 0;
  engine::core::Handle<engine::core::Object> obj_Open;
  engine::core::Handle<engine::core::Object> obj_Close;
  engine::core::Handle<engine::core::Object> obj_BtnOpen;
  engine::core::Handle<engine::core::Object> obj_BtnOpenMore;
  engine::core::Handle<engine::ui::Text> txt_Money;
  engine::core::Handle<engine::ui::Image> img_IconSkinHand;
  engine::core::Handle<engine::ui::Image> img_IconSkinFull;
  engine::core::Handle<GiftBoxAnimation> aniGift;
  // The two buttons, for the autoplay policy's finger.
  engine::core::Handle<engine::ui::Button> btnOpen;
  engine::core::Handle<engine::ui::Button> btnOpenMore;

  bool isOpened() const { return obj_Open && obj_Open->activeSelf(); }
  // Shows the opened look (the closed look, with its buttons, goes).
  void ShowOpened();
  // Closed boxes swap the free-open button for the open-by-ad one.
  void ShowOpenMore();
};

}  // namespace game
