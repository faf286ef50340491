#pragma once
// The user interface of one engine: lays out every canvas for the window's size, routes the
// pointer and typed text to widgets, and hands the frame's draw list to the 2D pass.
//
// In the frame (engine/runtime/engine.h) it works in two stages:
//   Frame      layout, then the pointer events of this frame (press, drag, release, click) and
//              the typed text for the focused field. Handlers therefore run after the every-frame
//              hooks and routines of the frame the pointer went down in, and before the tweens if
//              the UI system was added first, so a press animation starts at once.
//   LateFrame  layout again (tweens and hooks moved things), then the draw list, handed to the
//              renderer's 2D canvas. Late rather than at Render so the list is in the canvas
//              before the renderer draws it, whichever system was added first.
//
// The window size comes from the renderer's Screen and the drawing goes to its Canvas when the
// world provides them (engine/render/graphics.h); otherwise from SetScreenSize and nowhere.
// Typed text comes from the world's engine::input::TextInput, switched on while a field has focus.
//
// Hit testing walks the drawing order backwards: the top-most graphic that takes the pointer wins
// and nothing under it is asked, whether or not a widget is on it. The blocker (image.h) takes
// every hit. UI hits never change the raw pointer state game code reads from engine::input::Pointer.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/runtime/engine.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

class UiSystem final : public runtime::System {
 public:
  explicit UiSystem(runtime::Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Of(const core::World& world);

  // The window's drawable size in pixels. A source, when set, is asked at every layout.
  void SetScreenSize(const glm::vec2& pixels) { screen_ = pixels; }
  void SetScreenSource(std::function<glm::vec2()> source) { screenSource_ = std::move(source); }
  glm::vec2 screenSize() const;

  // Where the draw list goes instead of the renderer's canvas (tests, benchmarks).
  void SetSubmitter(std::function<void(const DrawList&)> submit) { submit_ = std::move(submit); }
  // Optional: the width in pixels of a text at a pixel size, for caret placement.
  void SetTextMeasurer(std::function<float(std::string_view, float)> measure) { measure_ = std::move(measure); }
  float MeasureText(std::string_view text, float pixelSize) const;

  void Frame(runtime::Engine& engine) override;
  void LateFrame(runtime::Engine& engine) override;

  // Lays every canvas out now (positions and the hit list); for code and tests that need the
  // geometry before the next frame.
  void Layout();
  // Lays out and builds this frame's draw list.
  const DrawList& BuildDrawList();
  const DrawList& drawList() const { return list_; }

  struct Hit {
    Graphic* graphic = nullptr;
    Widget* widget = nullptr;  // the widget the hit goes to, if any
  };
  // The top-most graphic that takes the pointer at a screen point, as of the last Layout() (the UI
  // system lays out on every press and release; call Layout() first anywhere else).
  Hit HitTest(const glm::vec2& screen) const;

  // The last press of the pointer went down on a UI graphic.
  bool pressWasOnUi() const { return pressOnUi_; }
  Widget* pressedWidget() const { return pressed_.get(); }
  Widget* focusedWidget() const { return focused_.get(); }
  // Gives the focus to a widget (or none), deselecting the one that had it.
  void SetFocus(Widget* widget);

  // Canvases register while enabled; widgets going away are forgotten.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Forget(Widget& widget);

  // The pointer distance that starts a scroll view's drag, in screen pixels.
  float dragThreshold() const;

 private:
  struct Node {
    core::Handle<Graphic> graphic;
    bool clipped;
    glm::vec2 clipMin;
    glm::vec2 clipMax;
  };
  void SortCanvases();
  // Draw: lay out and fill the draw list; Hits: lay out and refill the hit list; Place: lay out
  // only (a frame nobody draws).
  enum class Pass { Draw, Hits, Place };
  void LayoutAndCollect(Pass pass);
  void Place(const glm::vec2& screen);
  void Press(const glm::vec2& p);
  void Move(const glm::vec2& p);
  void Release(const glm::vec2& p);
  void TypeText(runtime::Engine& engine);
  PointerData Data(const glm::vec2& p, const glm::vec2& delta) const;

  runtime::Engine& engine_;
  glm::vec2 screen_{540.0f, 960.0f};
  std::function<glm::vec2()> screenSource_;
  std::function<void(const DrawList&)> submit_;
  std::function<float(std::string_view, float)> measure_;

  std::vector<core::Handle<Canvas>> canvases_;
  bool canvasesDirty_ = true;
  struct Visit {
    core::Object* object;
    float alpha;
    bool blocks;
    bool clipped;
    glm::vec2 clipMin;
    glm::vec2 clipMax;
  };
  std::vector<Node> hits_;
  std::vector<Visit> stack_;
  std::vector<RectTransform*> placeStack_;
  DrawList list_;

  core::Handle<Widget> pressed_;
  core::Handle<Widget> dragger_;  // the widget that drags (or may start to) for this touch
  core::Handle<Widget> focused_;
  bool dragging_ = false;
  bool pressOnUi_ = false;
  bool touchActive_ = false;
  glm::vec2 pressPos_{0.0f};
  glm::vec2 lastPos_{0.0f};
};

}  // namespace engine::ui
