#pragma once
// A tween animation authored as data and attached to an object: a list of steps played as one
// sequence on that object, restarted or played by code (a logo that pops in, a countdown that
// ticks on real time, a balloon that swells when hit).
//
//   {
//     "realTime": true, "loops": -1, "loopType": "restart", "delay": 0, "autoPlay": false,
//     "steps": [
//       {"kind": "scale", "to": [1.2, 1.2, 1], "duration": 0.25, "ease": "outBack"},
//       {"kind": "fade", "to": 0.5, "duration": 0.25, "join": true},
//       {"kind": "interval", "duration": 0.5}
//     ]
//   }
//
// Step kinds and what they move on the animation's own object:
//   move, localMove (world / local position, [x, y, z]); moveAnchored (its RectTransform, [x, y]);
//   size (its RectTransform's sizeDelta, [w, h]); scale ([x, y, z] or one number);
//   rotate, localRotate (Euler degrees, "mode": "shortest" or "euler"); fade (alpha of its
//   CanvasGroup, else its Graphic, else its MeshRenderer's material); color ([r, g, b, a] of
//   its Graphic or material); interval (nothing, for "duration").
// Every step takes "duration" (seconds, >= 0), and may take "ease" (default outQuad), "delay",
// "relative" (the end value is added to the start value) and "join" (runs with the step before
// instead of after it).
//
// The animation keeps the start values it read the first time it played: Restart() goes back to
// them. onStepComplete runs with the step's index whenever a step ends, every loop.
// A file with a mistake is refused as a whole and the failure names the field.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/platform/json.h"
#include "engine/tween/sequence.h"
#include "engine/ui/event.h"

namespace engine::ui {

class TweenAnimation : public core::Component {
 public:
  Event<int> onStepComplete;
  Event<> onComplete;

  // Replaces the authored steps. `source` names the file in failure lines.
  bool Load(const platform::Json& data, std::string_view source = "tween animation");
  bool LoadText(std::string_view jsonText, std::string_view source = "tween animation");
  bool loaded() const { return loaded_; }
  std::size_t stepCount() const { return steps_.size(); }

  // Plays on from where it is (from the start the first time or once complete).
  void Play();
  // From the start values, delay included.
  void Restart();
  void Pause();
  void Kill(bool complete = false);
  bool isPlaying() const { return sequence_.IsPlaying(); }

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  struct Step {
    std::string kind;
    platform::Json to;
    double duration = 0.0;
    double delay = 0.0;
    std::string ease;
    std::string mode;
    bool relative = false;
    bool join = false;
  };
  bool Build();
  tween::TweenHandle MakeStep(const Step& step);

  std::vector<Step> steps_;
  bool realTime_ = false;
  int loops_ = 1;
  bool yoyo_ = false;
  double delay_ = 0.0;
  bool autoPlay_ = false;
  bool loaded_ = false;
  std::string source_;
  tween::SequenceHandle sequence_;
};

}  // namespace engine::ui
