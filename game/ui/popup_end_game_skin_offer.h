#pragma once
// The skin the player earns by winning: a hair or hand skin, worn by the player's character, that
// lights up a share per won match. The target is chosen from an authored sequence first, then at random among the skins
// the player does not own, alternating between hair and hand; it lives in the save record so it survives restarts.
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "game/core/data_skin.h"

namespace engine::ui {
class CanvasGroup;
class ModelView;
class Text;
}  // namespace engine::ui

namespace game {

class ModelChar;
class Popup_EndGame;
struct GameSave;
struct Catalog;

// The player's character wearing the skin being earned, stood before the camera behind the
// popup's window onto it: made on first use, shown only while that window is, so it never stands
// in the world on its own.
class EndGameSkinFigure : public engine::core::Component {
 public:
  // Where the figure's middle stands on the screen (reference pixels) and how tall it is there.
  glm::vec2 at{540.0f, 1075.0f};
  float height = 330.0f;
  // The popup's fade: the window draws only once it is more there than not.
  engine::core::Handle<engine::ui::CanvasGroup> group;
  engine::core::Handle<ModelChar> modelChar;

  // Dresses the figure as the player is dressed, with `skin` (a hair or hand skin) put on.
  void Wear(const Data_Skin& skin);
  void Clear();
  // The skin is earned: the figure dances.
  void Celebrate();
  bool isDressed() const { return dressed_; }

 protected:
  void OnLateFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Hide();
  bool dressed_ = false;
};

class Popup_EndGame_SkinOffer : public engine::core::Component {
 public:
  enum class Skin { hair = 0, hand = 1 };
  static constexpr double kRunDelay = 1.2;

  Skin skin = Skin::hair;
  engine::core::Handle<Popup_EndGame> endGame;
  std::vector<Data_Skin> datasSkin;
  // The figure's dark silhouette, and the figure itself in its colours, lit from the bottom up
  // to the share earned.
  engine::core::Handle<engine::ui::ModelView> parentMain;
  engine::core::Handle<engine::ui::ModelView> main;
  engine::core::Handle<EndGameSkinFigure> figure;
  std::function<void()> OnProgressComplete;
  std::optional<Data_Skin> currentSkin;
  float timeRunProcess = 2.8f;

  // Picks the skin being earned and draws it at the percentage before this win.
  void ShowOffer();
  // Fills the icon from the old to the new percentage, then runs OnProgressComplete once.
  void CallRunProcess();
  // Gives the player the offered skin and dresses them in it.
  void GetSkin();
  void IncreaseDataCountTimeOffer();

  // Whether an authored entry is already bought (a hair or hand save of the same key).
  static bool CheckDataSkinIsOwn(const GameSave& save, const Data_Skin& entry);
  // "62%": the fill in whole percent, halves to even.
  static std::string PercentText(float fill);
  // The unbought skins of a kind that the authored sequence does not name, in catalogue order.
  static std::vector<const Data_Skin*> RandomCandidates(const GameSave& save, const Catalog& catalog, Skin kind,
                                                        const std::vector<Data_Skin>& scripted);

  bool isRunning() const { return running_; }
  bool hasNothingToOffer() const { return nothing_; }

 private:
  void PickRandom(GameSave& save, const Catalog& catalog, Skin kind);
  void Present(GameSave& save, const Data_Skin& d);
  void NothingToOffer(GameSave& save);
  void SetFill(float fill);
  float OldFill() const;
  engine::time::Routine I_RunProcess(float from, float to);
  engine::time::RoutineHandle run_;
  bool running_ = false;
  bool nothing_ = false;
};

}  // namespace game
