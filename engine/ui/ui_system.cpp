#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/text_input.h"
#include "engine/platform/log.h"
#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"

namespace engine::ui {

namespace {
// A scroll view takes the touch once the pointer has moved this fraction of the window's height.
constexpr float kDragThresholdOfHeight = 0.01f;
constexpr float kMinDragThreshold = 4.0f;
}  // namespace

UiSystem::UiSystem(runtime::Engine& engine) : engine_(engine) {
  engine_.AddSystem(*this);
  core::World& world = engine_.world();
  world.Provide<UiSystem>(this);
  // Canvases enabled before the system existed register now.
  std::vector<Canvas*> found;
  for (std::size_t i = 0; i < world.rootCount(); ++i) world.root(i).GetComponentsInChildren(found);
  for (Canvas* c : found) {
    if (c->isActiveAndEnabled()) Register(*c);
  }
}

UiSystem::~UiSystem() {
  engine_.RemoveSystem(*this);
  if (engine_.world().Service<UiSystem>() == this) engine_.world().Provide<UiSystem>(nullptr);
}

UiSystem* UiSystem::Of(const core::World& world) {
  auto* s = world.Service<UiSystem>();
  if (s == nullptr) platform::log::Failure("UI", "no UI system runs in this world");
  return s;
}

glm::vec2 UiSystem::screenSize() const {
  if (screenSource_) {
    const glm::vec2 s = screenSource_();
    if (s.x > 0.0f && s.y > 0.0f) return s;
  }
  if (const auto* screen = engine_.world().Service<render::Screen>()) {
    if (screen->width > 0 && screen->height > 0) return screen->size();
  }
  return screen_;
}

float UiSystem::MeasureText(std::string_view text, float pixelSize) const {
  if (measure_) return measure_(text, pixelSize);
  if (auto* canvas = engine_.world().Service<render::Canvas>()) {
    const float w = ui::MeasureText(*canvas, text, pixelSize);
    if (w > 0.0f || text.empty()) return w;
  }
  // Without the renderer's font: an average glyph is about half as wide as it is tall.
  std::size_t glyphs = 0;
  for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;
  return 0.5f * pixelSize * static_cast<float>(glyphs);
}

float UiSystem::dragThreshold() const { return std::max(kMinDragThreshold, kDragThresholdOfHeight * screenSize().y); }

void UiSystem::Register(Canvas& canvas) {
  canvases_.emplace_back(canvas);
  canvasesDirty_ = true;
}

void UiSystem::Unregister(Canvas& canvas) {
  std::erase_if(canvases_, [&](const core::Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

void UiSystem::SortCanvases() {
  std::erase_if(canvases_, [](const core::Handle<Canvas>& h) { return !h; });
  // Sort orders can change at any time; a stable sort of a handful of canvases is cheap.
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const core::Handle<Canvas>& a, const core::Handle<Canvas>& b) {
                     if (a->sortOrder() != b->sortOrder()) return a->sortOrder() < b->sortOrder();
                     return a->enableSerial() < b->enableSerial();
                   });
  canvasesDirty_ = false;
}

void UiSystem::LayoutAndCollect(Pass pass) {
  SortCanvases();
  const glm::vec2 screen = screenSize();
  if (pass == Pass::Place) {
    Place(screen);
    return;
  }
  const bool draw = pass == Pass::Draw, hits = pass == Pass::Hits;
  // A drawing pass leaves the hit list of the last layout alone: hit tests lay out for themselves.
  if (draw) list_.Clear();
  if (hits) hits_.clear();

  // Depth first with an explicit stack, drawing order: a node, then its children first to last.
  std::vector<Visit>& stack = stack_;
  stack.clear();
  for (const auto& handle : canvases_) {
    Canvas* canvas = handle.get();
    if (canvas == nullptr || !canvas->isActiveAndEnabled()) continue;
    canvas->Fit(screen);
    stack.push_back({&canvas->object(), 1.0f, true, false, glm::vec2(0.0f), glm::vec2(0.0f)});
    while (!stack.empty()) {
      Visit f = stack.back();
      stack.pop_back();
      core::Object& o = *f.object;
      RectTransform* r = o.GetComponent<RectTransform>();
      if (r == nullptr) continue;
      if (const CanvasGroup* g = r->group(); g != nullptr && g->enabled()) {
        f.alpha *= g->alpha;
        f.blocks = f.blocks && g->blocksRaycasts;
      }
      if (Graphic* gr = r->graphic(); gr != nullptr && gr->enabled()) {
        if (draw && f.alpha * gr->alpha() > 0.0f) {
          DrawContext ctx;
          ctx.toScreen = o.localToWorld();
          ctx.alpha = f.alpha;
          ctx.pixelsPerUnit = glm::length(glm::vec3(ctx.toScreen[0]));
          ctx.clipped = f.clipped;
          ctx.clipMin = f.clipMin;
          ctx.clipMax = f.clipMax;
          bool visible = true;
          if (f.clipped) {
            const Rect b = r->ScreenBounds();
            visible =
                b.max.x >= f.clipMin.x && b.min.x <= f.clipMax.x && b.max.y >= f.clipMin.y && b.min.y <= f.clipMax.y;
          }
          if (visible) gr->Emit(list_, ctx);
        }
        if (hits && gr->raycastTarget && f.blocks) hits_.push_back({gr, f.clipped, f.clipMin, f.clipMax});
      }
      if (const RectMask* m = r->mask(); m != nullptr && m->enabled()) {
        const Rect b = r->ScreenBounds();
        if (f.clipped) {
          f.clipMin = glm::max(f.clipMin, b.min);
          f.clipMax = glm::min(f.clipMax, b.max);
        } else {
          f.clipMin = b.min;
          f.clipMax = b.max;
          f.clipped = true;
        }
      }
      // Children are laid out now and pushed last-first so the first child comes off first.
      const std::size_t n = o.childCount();
      const std::size_t base = stack.size();
      for (std::size_t i = 0; i < n; ++i) {
        core::Object& child = o.child(i);
        if (!child.activeSelf()) continue;
        RectTransform* cr = child.GetComponent<RectTransform>();
        if (cr == nullptr) continue;  // not part of the user interface, nor is anything below it
        cr->Layout(r->size(), r->pivot());
        stack.push_back({&child, f.alpha, f.blocks, f.clipped, f.clipMin, f.clipMax});
      }
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    }
  }
}

void UiSystem::Place(const glm::vec2& screen) {
  // The same walk in the same order as a drawing one, without what only drawing and hit tests
  // read (fades, masks, graphics): a parent is laid out before its children, as there.
  std::vector<RectTransform*>& stack = placeStack_;
  for (const auto& handle : canvases_) {
    Canvas* canvas = handle.get();
    if (canvas == nullptr || !canvas->isActiveAndEnabled()) continue;
    canvas->Fit(screen);
    RectTransform* root = canvas->object().GetComponent<RectTransform>();
    if (root == nullptr) continue;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
      RectTransform* r = stack.back();
      stack.pop_back();
      core::Object& o = r->object();
      const std::size_t n = o.childCount();
      const std::size_t base = stack.size();
      for (std::size_t i = 0; i < n; ++i) {
        core::Object& child = o.child(i);
        if (!child.activeSelf()) continue;
        RectTransform* cr = child.GetComponent<RectTransform>();
        if (cr == nullptr) continue;
        cr->Layout(r->size(), r->pivot());
        stack.push_back(cr);
      }
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    }
  }
}

void UiSystem::Layout() { LayoutAndCollect(Pass::Hits); }

const DrawList& UiSystem::BuildDrawList() {
  LayoutAndCollect(Pass::Draw);
  return list_;
}

UiSystem::Hit UiSystem::HitTest(const glm::vec2& p) const {
  Hit hit;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    Graphic* g = it->graphic.get();
    // Something may have been switched off or destroyed since the layout (by a handler of this
    // same frame).
    if (g == nullptr || !g->isActiveAndEnabled() || g->rect() == nullptr) continue;
    if (!g->hitsEverywhere()) {
      if (it->clipped && (p.x < it->clipMin.x || p.x > it->clipMax.x || p.y < it->clipMin.y || p.y > it->clipMax.y)) {
        continue;
      }
      if (!g->rect()->ContainsScreenPoint(p)) continue;
    }
    hit.graphic = g;
    break;
  }
  if (hit.graphic == nullptr) return hit;
  for (core::Object* o = &hit.graphic->object(); o != nullptr; o = o->parent()) {
    const RectTransform* r = o->GetComponent<RectTransform>();
    if (r == nullptr) break;
    if (Widget* w = r->widget(); w != nullptr && w->isActiveAndEnabled()) {
      hit.widget = w;
      break;
    }
    if (o->GetComponent<Canvas>() != nullptr) break;
  }
  return hit;
}

PointerData UiSystem::Data(const glm::vec2& p, const glm::vec2& delta) const {
  PointerData d;
  d.position = p;
  d.pressPosition = pressPos_;
  d.delta = delta;
  return d;
}

void UiSystem::SetFocus(Widget* widget) {
  Widget* old = focused_.get();
  if (old == widget) return;
  focused_ = widget;
  if (old != nullptr) old->OnDeselect();
  if (widget != nullptr) widget->OnSelect();
}

void UiSystem::Forget(Widget& widget) {
  if (pressed_.get() == &widget) pressed_.reset();
  if (dragger_.get() == &widget) {
    dragger_.reset();
    dragging_ = false;
  }
  if (focused_.get() == &widget) {
    focused_.reset();
    widget.OnDeselect();
  }
}

void UiSystem::Press(const glm::vec2& p) {
  touchActive_ = true;
  pressPos_ = p;
  lastPos_ = p;
  dragging_ = false;
  pressed_.reset();
  dragger_.reset();
  const Hit hit = HitTest(p);
  pressOnUi_ = hit.graphic != nullptr;

  Widget* target = hit.widget != nullptr && hit.widget->IsInteractable() ? hit.widget : nullptr;
  // The pointer going down anywhere but on the focused field ends its editing.
  if (focused_ && focused_.get() != target) SetFocus(nullptr);
  if (hit.graphic == nullptr) return;

  // The widget that would drag this touch: the nearest one, on the hit or above it, that drags.
  for (core::Object* o = &hit.graphic->object(); o != nullptr; o = o->parent()) {
    const RectTransform* r = o->GetComponent<RectTransform>();
    if (r == nullptr) break;
    Widget* w = r->widget();
    if (w != nullptr && w->dragStart() != Widget::DragStart::Never && w->IsInteractable()) {
      dragger_ = w;
      break;
    }
    if (o->GetComponent<Canvas>() != nullptr) break;
  }

  if (target != nullptr) {
    pressed_ = target;
    target->OnPointerDown(Data(p, glm::vec2(0.0f)));
    if (target->takesFocus() && pressed_) SetFocus(target);
  }
  if (Widget* d = dragger_.get(); d != nullptr && d == target && d->dragStart() == Widget::DragStart::OnPress) {
    dragging_ = true;
    d->OnBeginDrag(Data(p, glm::vec2(0.0f)));
  }
}

void UiSystem::Move(const glm::vec2& p) {
  const glm::vec2 delta = p - lastPos_;
  if (delta == glm::vec2(0.0f)) return;
  lastPos_ = p;
  Widget* d = dragger_.get();
  if (d == nullptr) return;
  if (!dragging_) {
    if (glm::length(p - pressPos_) < dragThreshold()) return;
    // A scroll view takes over the touch from the button it started on.
    if (Widget* w = pressed_.get(); w != nullptr && w != d) {
      pressed_.reset();
      w->OnPressCancelled();
    }
    dragging_ = true;
    if (!dragger_) return;
    d->OnBeginDrag(Data(p, p - pressPos_));
  }
  if (dragger_) d->OnDrag(Data(p, delta));
}

void UiSystem::Release(const glm::vec2& p) {
  touchActive_ = false;
  if (Widget* d = dragger_.get(); d != nullptr && dragging_) d->OnEndDrag(Data(p, p - lastPos_));
  dragging_ = false;
  dragger_.reset();
  Widget* w = pressed_.get();
  pressed_.reset();
  if (w == nullptr) return;
  w->OnPointerUp(Data(p, p - lastPos_));
  // A click is a release over the widget that was pressed, still usable.
  const Hit hit = HitTest(p);
  if (hit.widget == w && w->IsInteractable()) w->OnClick(Data(p, p - lastPos_));
}

void UiSystem::Frame(runtime::Engine& engine) {
  const input::Pointer& pointer = engine.pointer();
  // Hit tests happen on a press or a release only; otherwise last frame's late layout (and the
  // setters, which lay their own rectangle out at once) keep positions current.
  if (pointer.pressed() || pointer.released()) Layout();
  if (pointer.pressed()) Press(pointer.position());
  if (touchActive_ && (pointer.held() || pointer.released())) Move(pointer.position());
  if (pointer.released() && touchActive_) Release(pointer.position());
  TypeText(engine);
}

void UiSystem::TypeText(runtime::Engine& engine) {
  auto* text = engine.world().Service<input::TextInput>();
  if (text == nullptr) return;
  auto* field = dynamic_cast<InputField*>(focused_.get());
  // The platform's text input (and a phone's keyboard) is on exactly while a field has focus.
  text->SetActive(field != nullptr);
  if (field == nullptr) return;
  for (const input::TextInput::Event& e : text->events()) {
    switch (e.kind) {
      case input::TextInput::Event::Kind::Text:
        field->Type(e.text);
        break;
      case input::TextInput::Event::Kind::Backspace:
        field->Backspace();
        break;
      case input::TextInput::Event::Kind::Enter:
        field->Submit();
        break;
    }
    // A handler may have moved the focus or removed the field.
    if (focused_.get() != field) break;
  }
  text->SetActive(dynamic_cast<InputField*>(focused_.get()) != nullptr);
}

void UiSystem::LateFrame(runtime::Engine& engine) {
  if (submit_) {
    submit_(BuildDrawList());
  } else if (auto* canvas = engine.world().Service<render::Canvas>(); canvas != nullptr && canvas->collecting()) {
    Submit(BuildDrawList(), *canvas);
  } else {
    // Nothing draws this frame (a headless run): positions are still kept current for the
    // handlers and hit tests of the next, but no draw list is made.
    LayoutAndCollect(Pass::Place);
  }
}

}  // namespace engine::ui
