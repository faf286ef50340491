/*
 * Animates what stands over one boat and pushes the boat itself. A wave opens with ShowBalloon or
 * ShowBomb and closes with Sink; in between, a tap may lead to BalloonBurst_MoveBoat or
 * BombExplosion_MoveBoat. Movement is handed to tweens that run on after the method returns. The
 * isShowing flags say what the wave put up, while the object's active state says whether it is
 * still there.
 */
#include "game/minigames/hit_and_run/hit_and_run_boat.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/audio/sound_object.h"
#include "game/match/colliders.h"

namespace game {

namespace tween = engine::tween;
using engine::core::Object;

namespace {
void Shown(const engine::core::Handle<Object>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

// --- the "+N" ---

void HitAndRun_PointText::Show(const std::string& t, float a) {
  text = t;
  alpha = a;
  if (label) label->SetText(t);
}

// The fade tween writes nothing but alpha; the label picks it up here, together with the boat's
// new place on the screen.
void HitAndRun_PointText::OnLateFrame() {
  if (!label) return;
  glm::vec4 c = label->color();
  c.a = alpha;
  label->SetColor(c);
  const engine::render::Camera* cam = engine::render::Camera::Main(world());
  const bool visible = alpha > 0.01f && cam != nullptr;
  if (label->object().activeSelf() != visible) label->object().SetActive(visible);
  if (!visible) return;
  const glm::vec3 at = cam->WorldToScreenPoint(object().position());
  // Behind the camera: nothing to draw.
  if (at.z <= 0.0f) {
    label->object().SetActive(false);
    return;
  }
  auto* screen = world().Service<engine::render::Screen>();
  // Sizes are laid out for a screen 960 high: 1440 gives a scale of 1.5, and without a Screen
  // service it stays 1.
  const float scale = (screen != nullptr ? screen->size().y : 960.0f) / 960.0f;
  label->object().SetLocalPosition({at.x, at.y, 0.0f});
  label->object().SetLocalScale(glm::vec3(scale));
}

void HitAndRun_PointText::OnDestroy() {
  // The label lives on the indicator canvas, which outlives the boat within the scene.
  if (label) world().Destroy(label->object());
}

// --- the boat ---

void HitAndRun_Boat::BalloonBurst_MoveBoat(bool isPlayer, float distance, float duration, int points) {
  Shown(obj_Balloon, false);
  if (isPlayer && particleSystem_Wind) particleSystem_Wind->Play();
  if (sound_Balloon) sound_Balloon->PlaySound(0);
  if (distance > 0.0f) {
    // Counted from where the boat is now: at z = -20 a distance of 8 sails to -28.
    const float z = object().position().z - distance;
    tween::MoveAxis(object(), tween::Axis::Z, z, duration).SetEase(tween::Ease::OutQuad);
  }
  if (txt_Point) {
    Object& t = txt_Point->object();
    // The rise belongs to the object and the fade to the component, so both are stopped; otherwise
    // an earlier pop would go on pulling at the new text.
    tween::KillTweensOf(t);
    tween::KillTweensOf(*txt_Point);
    txt_Point->Show("+" + std::to_string(points), 1.0f);
    glm::vec3 p = t.localPosition();
    p.y = kPointLow;
    t.SetLocalPosition(p);
    // Takes twice as long as the push: with a duration of 1 the text rises from 2.6 to 3.6 in 2
    // seconds, fading all the while.
    tween::LocalMoveAxis(t, tween::Axis::Y, kPointHigh, 2.0 * duration);
    engine::core::Handle<HitAndRun_PointText> text(txt_Point.get());
    tween::Float(*txt_Point, 1.0f, 0.0f, 2.0 * duration, [text](float a) {
      if (text) text->alpha = a;
    });
  }
}

void HitAndRun_Boat::BombExplosion_MoveBoat() {
  Shown(obj_Bomb, false);
  if (obj_EffectExplode) {
    // Off and on again, because the effect plays when it is enabled; one left active by an earlier
    // blast would not restart.
    Shown(obj_EffectExplode, false);
    obj_EffectExplode->SetActive(true);
  }
  if (sound_Bomb) sound_Bomb->PlaySound(0);
}

void HitAndRun_Boat::ShowBalloon(float timeUp) {
  isShowingBalloon = true;
  isShowingBomb = false;
  Shown(obj_Bomb, false);
  if (!obj_Balloon) return;
  tween::KillTweensOf(*obj_Balloon);
  obj_Balloon->SetLocalScale(glm::vec3(1.0f));
  glm::vec3 p = obj_Balloon->localPosition();
  p.y = kBallDown;
  obj_Balloon->SetLocalPosition(p);
  Shown(obj_Balloon, true);
  if (collider_Balloon) collider_Balloon->SetEnabled(true);
  tween::LocalMoveAxis(*obj_Balloon, tween::Axis::Y, kBallUp, timeUp).SetEase(tween::Ease::OutBack);
  RestartBalloonScale();
}

void HitAndRun_Boat::ShowBomb(float timeUp) {
  isShowingBalloon = false;
  isShowingBomb = true;
  Shown(obj_Balloon, false);
  Shown(obj_EffectExplode, false);
  if (!obj_Bomb) return;
  tween::KillTweensOf(*obj_Bomb);
  glm::vec3 p = obj_Bomb->localPosition();
  p.y = kBallDown;
  obj_Bomb->SetLocalPosition(p);
  Shown(obj_Bomb, true);
  if (collider_KillChar_Bomb && collider_KillChar_Bomb->collider) collider_KillChar_Bomb->collider->SetEnabled(true);
  tween::LocalMoveAxis(*obj_Bomb, tween::Axis::Y, kBallUp, timeUp).SetEase(tween::Ease::OutBack);
}

void HitAndRun_Boat::Sink(float timeDown) {
  // Sinking, it is out of reach: a late tap finds nothing.
  auto sink = [timeDown](Object& o) {
    tween::KillTweensOf(o);
    tween::LocalMoveAxis(o, tween::Axis::Y, kBallDown, timeDown).SetEase(tween::Ease::InQuad);
  };
  if (isShowingBalloon) {
    isShowingBalloon = false;
    if (collider_Balloon) collider_Balloon->SetEnabled(false);
    // A popped balloon is inactive already, so only its flag and collider needed resetting.
    if (obj_Balloon && obj_Balloon->activeSelf()) sink(*obj_Balloon);
  }
  if (isShowingBomb) {
    isShowingBomb = false;
    if (collider_KillChar_Bomb && collider_KillChar_Bomb->collider) collider_KillChar_Bomb->collider->SetEnabled(false);
    if (obj_Bomb && obj_Bomb->activeSelf()) sink(*obj_Bomb);
  }
}

void HitAndRun_Boat::HideAll() {
  Shown(obj_Balloon, false);
  Shown(obj_Bomb, false);
}

void HitAndRun_Boat::RestartBalloonScale() {
  if (!obj_BalloonSkin) return;
  Object& skin = *obj_BalloonSkin;
  // The loop never ends by itself: without the kill a second one would run beside it, and without
  // the reset the skin would keep the size it was stopped at.
  tween::KillTweensOf(skin);
  skin.SetLocalScale(glm::vec3(1.0f));
  tween::Scale(skin, glm::vec3(1.08f, 0.94f, 1.08f), 0.35).SetLoops(-1, tween::LoopType::Yoyo).SetEase(tween::Ease::InOutSine);
}

void HitAndRun_Boat::MoveToZ(float z, float duration) {
  tween::KillTweensOf(object());
  tween::MoveAxis(object(), tween::Axis::Z, z, duration).SetEase(tween::Ease::OutQuad);
}

// A pop hides the balloon but leaves isShowingBalloon set until the wave ends, so the active state
// is what refuses a second pop.
bool HitAndRun_Boat::balloonPoppable() const { return isShowingBalloon && obj_Balloon && obj_Balloon->activeSelf(); }

}  // namespace game
