#include "game/match/indicator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_save.h"
#include "game/match/character.h"
#include "game/match/minigame_manager.h"

namespace game {

namespace {
void SetLocal(const engine::core::Handle<engine::core::Object>& o, const glm::vec2& p) {
  if (o) o->SetLocalPosition({p.x, p.y, 0.0f});
}
void Show(const engine::core::Handle<engine::core::Object>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void Indicator::setUpIndicator(Character& c) {
  data = &c;
  c.indicator = this;
  if (locationIndicator) {
    locationIndicator->indicator = this;
    locationIndicator->targetTransform = c.tran_IndicatorTarget ? c.tran_IndicatorTarget : &c.object();
    locationIndicator->SetEnabled(true);
  }
  Show(iconPlayer, c.idChar == 0);
  if (txt_NamePlayer) txt_NamePlayer->object().SetActive(c.idChar != 0);
  glm::vec4 color(1.0f);
  if (c.modelChar) color = c.modelChar->ColorCur();
  for (auto& g : imageRenders) {
    if (g) g->SetColor(color);
  }
  if (txt_NamePlayer) {
    // White reads on the dark tag whatever the colour; the colour rims the letters and fills
    // the dot beside them.
    txt_NamePlayer->SetColor(glm::vec4(1.0f));
    txt_NamePlayer->outlineColor = glm::vec4(glm::vec3(color) * 0.7f, 1.0f);
    txt_NamePlayer->SetText(c.username);
  }
  object().SetActive(true);
}

void Indicator::OnDeath() { object().SetActive(false); }

void Indicator::OnReborn() {
  if (data) setUpIndicator(*data);
  // The set-up shows it; the repeat after 0.1 s is owned by the character, since a hidden
  // indicator's own routines would not run.
  if (data) {
    engine::core::Handle<Indicator> self(this);
    engine::time::Timer::Schedule(*data, 0.1, [self] {
      if (self) self->object().SetActive(true);
    });
  }
}

void Indicator::UpdateTop1(bool isTop1) {
  Show(obj_Crown1, isTop1);
  Show(obj_Crown2, isTop1);
}

std::function<bool()>& LocationIndicator::bannerShowing() {
  static std::function<bool()> f;
  return f;
}

void LocationIndicator::Measure(float w, float h) {
  standardHeight = h / w > 1.8333334f ? w * 16.0f / 9.0f : h;
  highBanner = standardHeight / 2560.0f * 207.0f;
  rateResolution = h / 960.0f;
  if (UiRotational) UiRotational->SetLocalScale(glm::vec3(rateResolution));
  if (UiStational) UiStational->SetLocalScale(glm::vec3(rateResolution));
  measured_ = true;
}

float LocationIndicator::bottomLimit() const {
  const bool banner = bannerShowing() && bannerShowing()();
  bool noAds = false;
  if (DataManager::exists()) {
    DataManager* dm = DataManager::ins();
    noAds = dm->gameSave && dm->gameSave->isNoAds;
  }
  return banner && !noAds ? highBanner : 0.0f;
}

glm::vec2 LocationIndicator::UpdateOffScreen(const glm::vec3& target, bool isFontCamera) {
  auto* screen = world().Service<engine::render::Screen>();
  const glm::vec2 size = screen != nullptr ? screen->size() : glm::vec2(540.0f, 960.0f);
  const glm::vec2 c = size * 0.5f;
  const float margin = 32.0f * rateResolution;
  glm::vec2 d = glm::vec2(target) - c;
  if (!isFontCamera) d = -d;
  const float theta = std::atan2(d.y, d.x) - static_cast<float>(M_PI) / 2.0f;
  const float m = std::cos(theta) / std::sin(theta);
  const float X = c.x - margin;
  const float Y = c.y - margin;
  glm::vec2 p;
  if (std::cos(theta) > 0.0f) {
    p = {-Y / m, Y};
  } else {
    p = {Y / m, bottomLimit() - Y};
  }
  if (p.x > X) {
    p = {X, -X * m};
  } else if (p.x < -X) {
    p = {-X, X * m};
  }
  const glm::vec2 at = c + p;
  SetLocal(UiStational, at);
  SetLocal(UiRotational, at);
  arrowAngle = theta * 180.0f / static_cast<float>(M_PI);
  if (objRotational) objRotational->SetLocalEulerAngles({0.0f, 0.0f, arrowAngle});
  return at;
}

namespace {
// The tags already placed in this physics step, so the next one stands clear of them; the
// roster's order decides who keeps its place (the player first).
struct PlacedTags {
  const engine::core::World* world = nullptr;
  std::uint64_t step = ~std::uint64_t{0};
  std::vector<std::pair<const LocationIndicator*, glm::vec2>> centers;
};
PlacedTags& Placed() {
  static PlacedTags placed;
  return placed;
}
}  // namespace

glm::vec2 LocationIndicator::ClearOfHudAndTags(glm::vec2 at, float w, float h) {
  const glm::vec2 size = kTagPixels * rateResolution;
  // The whole tag on screen, also for a character at the edge.
  if (w > size.x) at.x = std::clamp(at.x, size.x * 0.5f, w - size.x * 0.5f);
  // The counters, the pause button and the clock take the top of the screen.
  const float hudBottom = h - kHudPixels * rateResolution;
  const std::uint64_t physicsStep = engine::runtime::ClockOf(*this).physicsStepCount();
  PlacedTags& placed = Placed();
  if (placed.world != &world() || placed.step != physicsStep) {
    placed.world = &world();
    placed.step = physicsStep;
    placed.centers.clear();
  }
  // Placed again in the same step (tests do): its earlier place is not an obstacle.
  std::erase_if(placed.centers, [this](const auto& c) { return c.first == this; });
  const float y0 = std::min(at.y, hudBottom - size.y * 0.5f);
  auto clear = [&](float y) {
    for (const auto& [owner, other] : placed.centers) {
      if (std::abs(at.x - other.x) < size.x && std::abs(y - other.y) < size.y) return false;
    }
    return true;
  };
  // The nearest free place, a tag's height at a time: above first, then below.
  const float step = size.y + 2.0f;
  at.y = y0;
  for (int k = 0; k < 16; ++k) {
    const float up = y0 + static_cast<float>(k) * step;
    if (up + size.y * 0.5f <= hudBottom + 1e-3f && clear(up)) {
      at.y = up;
      break;
    }
    const float down = y0 - static_cast<float>(k) * step;
    if (k > 0 && down >= size.y * 0.5f && clear(down)) {
      at.y = down;
      break;
    }
  }
  placed.centers.emplace_back(this, at);
  return at;
}

void LocationIndicator::Place(const glm::vec3& anchor, float w, float h) {
  if (!measured_) Measure(w, h);
  pos = anchor;
  float L = 30.0f;
  if (indicator && indicator->data) {
    const Character& ch = *indicator->data;
    if (ch.idChar == 0) {
      L += static_cast<float>(ch.level);
    } else {
      int playerLevel = 0;
      if (Minigame_Manager* m = Minigame_Manager::Current()) {
        if (Character* p = m->character(0)) playerLevel = p->level;
      }
      L += static_cast<float>(ch.level - playerLevel);
    }
  }
  pos_Display = {pos.x, pos.y + rateResolution * L, 0.0f};
  const float b = bottomLimit();
  // Behind the camera the projection is mirrored: such a point can land inside the screen.
  isOnScreen = pos.z > 0.0f && pos.x < w && pos_Display.x > 0.0f && pos_Display.y < h && pos_Display.y > b;
  if (isOnScreen) {
    Show(UiRotational, false);
    Show(UiStational, true);
    placedAt = ClearOfHudAndTags(glm::vec2(pos_Display), w, h);
    SetLocal(UiStational, placedAt);
    arrowAngle = 180.0f;
    if (objRotational) objRotational->SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
  } else {
    Show(UiRotational, true);
    Show(UiStational, false);
    placedAt = UpdateOffScreen(pos_Display, pos.z >= 0.0f);
  }
  if (indicator && indicator->data) indicator->UpdateTop1(indicator->data->top == 0);
}

void LocationIndicator::OnPhysicsStep() {
  if (!targetTransform) return;
  // The crown follows the placing even while nothing is drawn.
  if (indicator && indicator->data) indicator->UpdateTop1(indicator->data->top == 0);
  // Where the tag or the arrow sits matters only to a frame that is drawn.
  if (auto* engine = engine::runtime::EngineOf(*this); engine != nullptr && engine->backend().headless()) return;
  const engine::render::Camera* cam = engine::render::Camera::Main(world());
  if (cam == nullptr) return;
  auto* screen = world().Service<engine::render::Screen>();
  const glm::vec2 size = screen != nullptr ? screen->size() : engine::render::Screen{}.size();
  Place(cam->WorldToScreenPoint(targetTransform->position()), size.x, size.y);
}

}  // namespace game
