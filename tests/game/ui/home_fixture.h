#pragma once
// The home scene over the persistent managers on fakes, with a skin catalogue big enough for the
// shop's rules: what the home, shop and popup tests share.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/game_manager.h"
#include "game/ui/form_home.h"
#include "game/ui/popup_turn_on_internet.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_builders.h"
#include "game/ui/templates_boot.h"
#include "tests/game/spine_fixture.h"

namespace home_test {

using namespace spine_test;

inline game::Data_Skin Skin(const std::string& key, game::CharSkin_Type type, int color, int cost, bool vip = false) {
  game::Data_Skin s;
  s.keyID = key;
  s.type = type;
  s.idColor = color;
  s.cost = cost;
  s.isVip = vip;
  return s;
}

// Hair: 0 Cap 400, 1 Crown VIP, 2 Bunny 600, 3 Propeller 700; hand: 0 Fish 500, 1 Sword 900;
// body: 0 plain (free), 1 Blue 350, 2 Green 400, 3 Pink 450; full: 0 Astronaut 1500, 1 Dino 1500,
// 2 Chef 2000.
inline game::Catalog ShopCatalog() {
  using game::CharSkin_Type;
  game::Catalog c = TestCatalog();
  c.arrayDataSkin_Hair = {
      Skin("Hair_Cap", CharSkin_Type::Hat, -1, 400), Skin("Hair_Crown", CharSkin_Type::Hat, -1, 900, true),
      Skin("Hair_Bunny", CharSkin_Type::Hat, -1, 600), Skin("Hair_Propeller", CharSkin_Type::Hat, -1, 700)};
  c.arrayDataSkin_Hand = {Skin("hand_Fish", CharSkin_Type::Hand, -1, 500),
                          Skin("hand_Sword", CharSkin_Type::Hand, -1, 900)};
  c.arrayDataSkin_Body = {Skin("Body_0", CharSkin_Type::Body, 0, 0), Skin("Body_Blue", CharSkin_Type::Body, 1, 350),
                          Skin("Body_Green", CharSkin_Type::Body, 2, 400),
                          Skin("Body_Pink", CharSkin_Type::Body, 3, 450)};
  c.arrayDataSkin_Full = {Skin("Full_Astronaut", CharSkin_Type::Full, 1, 1500),
                          Skin("Full_Dino", CharSkin_Type::Full, 2, 1500),
                          Skin("Full_Chef", CharSkin_Type::Full, 3, 2000)};
  return c;
}

// A home scene. `before` edits the loaded save record and the managers before the form opens.
class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::SetConnectionCheck([this] { return online; });
  }
  void TearDown() override {
    game::SetConnectionCheck(nullptr);
    std::filesystem::remove_all(run.dir);
  }

  void OpenHome(const std::function<void(game::GameSave&)>& before = nullptr) {
    run.world().scenes().Register("Home", [this](engine::core::World& w) {
      if (!game::GameManager::exists()) {
        run.AddManagers(ShopCatalog(), [](game::GameManager& gm) {
          gm.isStartupEnabled = false;
          game::AddHomeTemplates(gm);
        });
      }
      sm = &game::BuildSceneManager(w);
      game::BuildFormHome(w, *sm);
      home = dynamic_cast<game::Form_Home*>(sm->formHome.get());
      home->randomIndex = [](int) { return 0; };
    });
    run.world().LoadSceneNow("Home");
    if (!run.dm->isLoaded) {
      run.dm->LoadData();
      run.gm->isFormLoading_Proccess = true;
      // No greeting unless a test asks for one.
      run.gm->timeOffer = 0;
      if (before) before(*run.dm->gameSave);
    }
    run.harness.Step();
  }
  game::GameSave& save() { return *run.dm->gameSave; }
  bool Active(const engine::core::Object* o) const { return o != nullptr && o->activeInHierarchy(); }

  bool online = true;
  GameRun run{NewTempDir()};
  game::SceneManager* sm = nullptr;
  game::Form_Home* home = nullptr;
};

}  // namespace home_test
