/*
 * Creates the row of ladder steps, lays it out and colours it. BuildLevelProgressBar makes
 * kMaxNodes steps with their parts, keeps handles to them in the bar, and then has Build show as
 * many as the ladder is long. RefreshLevelProgressBar comes later and changes only colours and the
 * marker, never positions. The order matters: Build hides the marker on the steps it shows, and
 * isLoaded stops a second refresh from bringing it back.
 */
#include "game/ui/level_progress_bar.h"

#include <algorithm>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/core/data_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/look.h"

namespace game {

namespace ui = engine::ui;
using engine::core::Object;

namespace {
// Used as a side length, with half of it as corner radius, which rounds the square into a circle.
constexpr float kCircle = 78.0f;
constexpr float kLineHeight = 18.0f;
void SetShown(Object* o, bool on) {
  if (o != nullptr) o->SetActive(on);
}
}  // namespace

// Without a save record both arguments are defaults, even if remote settings are there; with a
// record, only the settings can fall back.
int CurrentAmountNode() {
  const DataManager* dm = DataManager::existing();
  if (dm == nullptr || !dm->gameSave) return AmountNode(GameSave{}, ProgressionSettings{});
  const PluginManager* pm = PluginManager::ins();
  return AmountNode(*dm->gameSave, pm != nullptr ? pm->progression() : ProgressionSettings{});
}

void LevelProgressBar::Build(int amount) {
  amountNode_ = std::clamp(amount, 0, static_cast<int>(nodes.size()));
  const float spacing = widthPerNode;
  // Offset of the first step from the bar's centre. Five steps at a spacing of 115.2 start at
  // -230.4, and the fifth lands on +230.4.
  const float first = -0.5f * spacing * static_cast<float>(std::max(amountNode_ - 1, 0));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    LevelProgress_Node* n = nodes[i].get();
    if (n == nullptr) continue;
    const int step = static_cast<int>(i) + 1;
    const bool shown = step <= amountNode_;
    n->object().SetActive(shown);
    // A hidden step keeps its old position and parts; a later Build that shows it sets them again.
    if (!shown) continue;
    if (auto* rect = n->object().GetComponent<ui::RectTransform>()) {
      rect->SetAnchoredPosition({first + spacing * static_cast<float>(i), 0.0f});
    }
    // On the last step the gift replaces the circle and its number. Both states are written each
    // time, so building again with another length turns an old gift back into a numbered step.
    const bool last = step == amountNode_;
    if (n->txtLevel) {
      n->txtLevel->SetText(std::to_string(step));
      n->txtLevel->object().SetActive(!last);
    }
    if (n->node) n->node->object().SetActive(!last);
    SetShown(n->gift.get(), last);
    // The first step has nothing to its left to join.
    if (n->line) n->line->object().SetActive(i > 0);
    SetShown(n->arrowUp.get(), false);
  }
}

void LevelProgressBar::BuildFromSave() { Build(CurrentAmountNode()); }

void LevelProgressBar::RefreshLevelProgressBar(int stateWin) {
  const DataManager* dm = DataManager::existing();
  // Without a record the ladder position is 0, which marks the first step as current.
  RefreshLevelProgressBar(stateWin, dm != nullptr && dm->gameSave ? dm->gameSave->level : 0);
}

void LevelProgressBar::RefreshLevelProgressBar(int stateWin, int level) {
  if (isLoaded) return;
  isLoaded = true;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    LevelProgress_Node* n = nodes[i].get();
    if (n == nullptr) continue;
    // Counted from zero here, unlike in Build: level 2 means two steps are done and the third is
    // current. A level at or past the ladder's length colours every shown step done and shows no
    // marker.
    const int step = static_cast<int>(i);
    if (step < level) {
      SetShown(n->arrowUp.get(), false);
      if (n->line) n->line->SetColor(n->colorDone);
      if (n->node) n->node->SetColor(n->colorDone);
    } else if (step == level) {
      SetShown(n->arrowUp.get(), true);
      if (n->line) n->line->SetColor(n->colorDone);
      // Only the circle depends on the outcome; the line leading to it is coloured done in each
      // case. On the gift step the circle is hidden, so the outcome does not show there.
      if (n->node) n->node->SetColor(stateWin < 0 ? n->colorBlank : stateWin == 0 ? n->colorFail : n->colorDone);
    } else {
      SetShown(n->arrowUp.get(), false);
      if (n->line) n->line->SetColor(n->colorBlank);
      if (n->node) n->node->SetColor(n->colorBlank);
    }
  }
}

LevelProgressBar& BuildLevelProgressBar(Object& parent, float width) {
  ui::RectTransform& rect = ui::widgets::CreateRect(parent, "LevelProgressBar", {width, 200.0f});
  Object& root = rect.object();
  LevelProgressBar& bar = root.AddComponent<LevelProgressBar>();
  // The default width of 960 over 8 steps gives a spacing of 120, in place of the member's initial
  // 115.2.
  bar.widthPerNode = width / static_cast<float>(LevelProgressBar::kMaxNodes);
  for (int i = 0; i < LevelProgressBar::kMaxNodes; ++i) {
    Object& nodeObj = ui::widgets::CreateRect(root, "Node" + std::to_string(i + 1), {kCircle, kCircle}).object();
    LevelProgress_Node& node = nodeObj.AddComponent<LevelProgress_Node>();
    // Drawn first so the circle covers its end: it joins this step to the one on its left.
    ui::Image& line =
        ui::widgets::CreateImage(nodeObj, "Line", node.colorBlank, {bar.widthPerNode, kLineHeight}, kLineHeight * 0.5f);
    // One spacing wide and centred half a spacing to the left, the line runs from the left
    // neighbour's centre to this step's.
    line.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-bar.widthPerNode * 0.5f, 0.0f});
    line.raycastTarget = false;
    node.line = &line;
    ui::Image& circle = ui::widgets::CreateImage(nodeObj, "Node", node.colorBlank, {kCircle, kCircle}, kCircle * 0.5f);
    circle.bottomEdge = 6.0f;
    circle.raycastTarget = false;
    node.node = &circle;
    ui::Text& number = ui::widgets::CreateText(circle.object(), "TxtLevel", std::to_string(i + 1), 44.0f, look::kWhite,
                                               {kCircle, kCircle});
    number.outlineWidth = 3.0f;
    number.outlineColor = look::kOutline;
    number.raycastTarget = false;
    node.txtLevel = &number;
    // The gift: a box with a ribbon, larger than a step so the goal reads at a glance.
    ui::Image& gift = ui::widgets::CreateImage(nodeObj, "Gift", look::kOrange, {104, 96}, 18);
    gift.bottomEdge = 10.0f;
    gift.raycastTarget = false;
    ui::Image& ribbon = ui::widgets::CreateImage(gift.object(), "Ribbon", look::kRed, {22, 96});
    ribbon.raycastTarget = false;
    ui::Image& bow = ui::widgets::CreateImage(gift.object(), "Bow", look::kRed, {60, 26}, 13);
    // The gift's top edge is at 48; a bow 26 high centred at 56 starts at 43, so it overlaps the
    // box by 5.
    bow.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0.0f, 56.0f});
    bow.raycastTarget = false;
    node.gift = &gift.object();
    // The marker sits under the current step, pointing up at it.
    ui::Text& arrow = ui::widgets::CreateText(nodeObj, "ArrowUp", "\u25B2", 44.0f, look::kYellow, {48, 44});
    // This puts the marker's centre at -69 and the top of its 44-high box at -47, 8 below the
    // circle's edge.
    arrow.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0.0f, -kCircle * 0.5f - 30.0f});
    arrow.outlineWidth = 4.0f;
    arrow.outlineColor = look::kOutline;
    arrow.raycastTarget = false;
    node.arrowUp = &arrow.object();
    arrow.object().SetActive(false);
    bar.nodes.emplace_back(&node);
  }
  // Has to follow the loop, because Build clamps the ladder length to the number of nodes in the
  // list.
  bar.BuildFromSave();
  return bar;
}

}  // namespace game
