// The character model: dressing rules, body materials, the face, the attack events and the
// breakable death models, on the real rig with small catalogues.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "game/core/enums.h"
#include "game/core/model_char.h"
#include "game/core/model_char_rig.h"
#include "game/core/skins_parts.h"

namespace {

using engine::core::Object;
using game::CharSkin_Component;
using game::CharSkin_Skeleton;
using game::ColliderKillChar;
using game::Data_Skin;
using game::ModelChar;

// Their order in the fixture's palette gives the numbers behind the colour checks: idColor 0 is
// red, 1 is green and 2 is blue.
const glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Builds a component whose template is a single small red box. Position, rotation and scale all
// differ from the identity pose, so a pose value lost while attaching the part shows up in the
// outfit test.
CharSkin_Component Part(CharSkin_Skeleton bone, const std::string& name) {
  CharSkin_Component c;
  c.skeleton = bone;
  c.pos_Skin = {0.0f, 0.4f, 0.0f};
  c.rot_Skin = {0.0f, 90.0f, 0.0f};
  c.scale_Skin = {2.0f, 2.0f, 2.0f};
  c.obj_3D = game::SkinPartTemplate(name, {{"box", kRed, {}, {}, glm::vec3(0.1f)}});
  return c;
}

// Builds a catalogue entry. The eyelid colour matches no palette entry, so a check can tell
// whether a renderer was painted from the palette or from the skin itself. The defaults give a
// plain skin without parts or texture.
Data_Skin Skin(const std::string& key, int idColor, std::vector<CharSkin_Component> parts = {},
               const std::string& texture = "") {
  Data_Skin s;
  s.keyID = key;
  s.idColor = idColor;
  s.texure_Skin = texture;
  s.colorEyelid = {0.2f, 0.3f, 0.4f, 1.0f};
  s.listComponent = std::move(parts);
  return s;
}

// A character on small catalogues: full outfit 2 wears a hat and a sword, hair 1 has two parts,
// hand 0 has one part per hand, body 2 is textured; full outfit 3 has a colour the palette lacks.
class ModelCharTest : public ::testing::Test {
 protected:
  ModelCharTest() : animation(harness.engine()), physics(harness.engine()) {
    full = {Skin("Full_A", 1), Skin("Full_B", 2),
            Skin("Full_C", 1, {Part(CharSkin_Skeleton::Head, "hat"), Part(CharSkin_Skeleton::R_Hand, "sword")}),
            Skin("Full_Bad", 99, {Part(CharSkin_Skeleton::Head, "bad")})};
    hair = {Skin("Hair_A", -1, {Part(CharSkin_Skeleton::Head, "cap")}),
            Skin("Hair_B", -1, {Part(CharSkin_Skeleton::Head, "bun"), Part(CharSkin_Skeleton::Spine, "braid")})};
    hand = {
        Skin("hand_A", -1, {Part(CharSkin_Skeleton::R_Hand, "glove_r"), Part(CharSkin_Skeleton::L_Hand, "glove_l")})};
    body = {Skin("Body_0", 0), Skin("Body_1", 2), Skin("Body_Tex", 1, {}, "stripes/#ff0000/#ffffff")};
    colors = {kRed, kGreen, kBlue};
    // The sources hold addresses of the fixture's own vectors rather than lists made for the call,
    // so these members have to stay alive as long as the model may look a skin up.
    sources.arrayDataSkin_Full = &full;
    sources.arrayDataSkin_Hair = &hair;
    sources.arrayDataSkin_Hand = &hand;
    sources.arrayDataSkin_Body = &body;
    sources.listColorsChar = &colors;
    // Both callbacks read the fixture's members at the moment they are called. A test therefore
    // assigns saved or minigame first and calls the model afterwards; nothing has to be provided
    // again.
    sources.wornInSave = [this] { return saved; };
    sources.minigameCur = [this] { return minigame; };
    // Provided before the scene is loaded, so the world already holds the catalogues when the
    // scene function builds the character.
    harness.world().Provide<game::ModelCharSources>(&sources);
    harness.LoadScene("model", [this](engine::core::World& world) {
      world.CreateObject("Managers").AddComponent<game::Enums>();
      Object& root = world.CreateObject("Char");
      game::BuildModelChar(root);
      model = root.GetComponent<ModelChar>();
    });
    // Runs one frame of the new scene before a test body touches the model.
    harness.Step();
  }

  // Names of the skin parts attached under the model's containers.
  std::vector<std::string> Attached() const {
    std::vector<std::string> names;
    for (const auto& slot : model->listSkinModel) {
      Object* c = slot.tran_Container.get();
      if (c == nullptr) continue;
      for (std::size_t i = 0; i < c->childCount(); ++i) {
        // A part already marked for destruction may still be a child of its container; it counts
        // as removed here.
        if (game::IsSkinPart(c->child(i)) && !c->child(i).isPendingDestroy()) names.push_back(c->child(i).name());
      }
    }
    // Sorting makes the result independent of slot and attachment order, so expected lists are
    // written alphabetically: glove_l comes before glove_r although the catalogue names the right
    // hand first.
    std::sort(names.begin(), names.end());
    return names;
  }
  glm::vec4 BodyColor() const { return model->meshBody.front()->material.color; }

  // Members are built in the order they are declared and destroyed in reverse. The harness has to
  // stay above the animation and physics systems, because both are constructed from its engine and
  // must be gone before it.
  engine::runtime::Harness harness;
  engine::anim::AnimationSystem animation;
  engine::physics::PhysicsWorld physics;
  std::vector<Data_Skin> full, hair, hand, body;
  std::vector<glm::vec4> colors;
  game::ModelCharSources sources;
  game::WornSkins saved;
  game::Minigame minigame = game::Minigame::PlatformPush;
  ModelChar* model = nullptr;
};

TEST_F(ModelCharTest, AFullOutfitReplacesHairHandAndBody) {
  // The values are outfit, hair, hand and body. Body 1 alone would paint the model blue (idColor
  // 2), while outfit 2 has idColor 1, so the green expected below proves that the outfit's colour
  // won.
  saved = {2, 1, 0, 1};
  model->WearSkinByGameSave(false);
  EXPECT_EQ(model->idSkin_Full, 2);
  EXPECT_EQ(model->idSkin_Hair, -1);
  EXPECT_EQ(model->idSkin_Hand, -1);
  EXPECT_EQ(model->idSkin_Body, -1);
  EXPECT_EQ(Attached(), (std::vector<std::string>{"hat", "sword"}));
  EXPECT_EQ(model->idColor, 1);
  EXPECT_EQ(BodyColor(), kGreen);

  // The part takes the component's local pose under its bone's container.
  Object& hat = *model->listSkinModel[static_cast<int>(CharSkin_Skeleton::Head)].obj_3D;
  EXPECT_EQ(hat.parent()->name(), "Skin_Head");
  EXPECT_NEAR(hat.localPosition().y, 0.4f, 1e-5f);
  EXPECT_NEAR(hat.localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(hat.localScale().x, 2.0f, 1e-5f);
}

TEST_F(ModelCharTest, WithoutOutfitABodyOfMinusOneWearsBodyZero) {
  model->idSkin_Full = -1;
  model->idSkin_Body = -1;
  // Starts from a colour other than the expected one, so that the 0 read back must come from
  // Body_0 and not from a value left untouched.
  model->idColor = 2;
  model->WearSkinByIDCur(true);
  EXPECT_EQ(model->idSkin_Body, 0);
  EXPECT_EQ(model->idColor, 0);
  EXPECT_EQ(BodyColor(), kRed);
}

TEST_F(ModelCharTest, HairAttachesOnlyItsFirstPartAndHandAttachesAll) {
  // Hair 1 lists "bun" on the head and "braid" on the spine. Only "bun" may appear, while both
  // gloves of hand 0 do.
  model->idSkin_Hair = 1;
  model->idSkin_Hand = 0;
  model->WearSkinByIDCur(false);
  EXPECT_EQ(Attached(), (std::vector<std::string>{"bun", "glove_l", "glove_r"}));
}

TEST_F(ModelCharTest, RedressingRemovesEveryEarlierPart) {
  model->idSkin_Hair = 0;
  model->WearSkinByIDCur(false);
  model->idSkin_Hair = 1;
  model->WearSkinByIDCur(false);  // adds: a fresh model only
  EXPECT_EQ(Attached(), (std::vector<std::string>{"bun", "cap"}));
  model->idSkin_Hair = -1;
  model->idSkin_Hand = 0;
  model->WearSkinByIDCur(true);
  // Lets the removals asked for by the redressing take effect before the children are listed.
  harness.Step();
  EXPECT_EQ(Attached(), (std::vector<std::string>{"glove_l", "glove_r"}));
}

TEST_F(ModelCharTest, PlainBodiesTakeThePaletteColourAndTexturedOnesTheirEyelidColour) {
  // Body 1 has idColor 2, so the body renderers, the other coloured meshes and the arrow all turn
  // blue.
  model->idSkin_Body = 1;
  model->WearSkinByIDCur(true);
  for (const auto& r : model->meshBody) {
    EXPECT_EQ(r->material.color, kBlue);
    EXPECT_EQ(r->material.texture, nullptr);
  }
  for (const auto& r : model->meshColor) EXPECT_EQ(r->material.color, kBlue);
  // Compared without alpha: the arrow has to share the hue, but its transparency is left open.
  EXPECT_EQ(glm::vec3(model->sprite_ArrowForward->material.color), glm::vec3(kBlue));

  // Body 2 splits the colours: the body goes white under its texture, the meshColor renderers take
  // the eyelid colour, and the arrow still follows the palette through idColor 1, which is green.
  model->idSkin_Body = 2;
  model->WearSkinByIDCur(true);
  for (const auto& r : model->meshBody) {
    EXPECT_EQ(r->material.color, glm::vec4(1.0f));
    EXPECT_NE(r->material.texture, nullptr);
  }
  for (const auto& r : model->meshColor) EXPECT_EQ(r->material.color, body[2].colorEyelid);
  EXPECT_EQ(model->idColor, 1);
  EXPECT_EQ(glm::vec3(model->sprite_ArrowForward->material.color), glm::vec3(kGreen));

  // Back to plain: the texture goes.
  model->idSkin_Body = 0;
  model->WearSkinByIDCur(true);
  EXPECT_EQ(model->meshBody.front()->material.texture, nullptr);
}

TEST_F(ModelCharTest, IndicesOutsideTheCataloguesAreIgnored) {
  struct Case {
    game::WornSkins worn;
    // In the first case outfit 7 does not exist, yet body 0 is not worn either: the colour stays
    // 2. In the second, hair 5 and hand 9 are dropped while the valid body 0 still applies, giving
    // colour 0. In the third, body 12 lies past the three bodies and changes nothing.
    int idColorAfter;
  };
  // The model starts in colour 2 (body 1); nothing valid leaves the colour as it was.
  const Case cases[] = {{{7, -1, -1, 0}, 2}, {{-1, 5, 9, 0}, 0}, {{-1, -1, -1, 12}, 2}};
  for (const Case& c : cases) {
    // Every round dresses in body 1 again, because the case before may have left another colour,
    // as the second one does.
    model->idSkin_Full = -1;
    model->idSkin_Body = 1;
    model->WearSkinByIDCur(true);
    saved = c.worn;
    model->WearSkinByGameSave(true);
    harness.Step();
    EXPECT_TRUE(Attached().empty());
    EXPECT_EQ(model->idColor, c.idColorAfter);
  }
}

TEST_F(ModelCharTest, AnOutfitWithAColourOutsideThePaletteIsNamedAndPaintedInColourZero) {
  // The capture has to exist before the model is dressed, or the message would be logged unseen.
  engine::platform::LogCapture capture;
  model->idSkin_Full = 3;
  model->WearSkinByIDCur(true);
  EXPECT_TRUE(capture.Contains("Lỗi WearSkin:skin 'Full_Bad' has idColor 99 outside the palette of 3 colours"));
  EXPECT_EQ(model->idColor, 0);
  EXPECT_EQ(BodyColor(), kRed);
  EXPECT_EQ(model->ColorCur(), kRed);
  // Only the colour falls back; the outfit's part is attached all the same.
  EXPECT_EQ(Attached(), (std::vector<std::string>{"bad"}));
}

TEST_F(ModelCharTest, FaceShowsExactlyTheChosenPartOfEachFeature) {
  // The minimum sizes follow from the largest index used below: brow 4, eye 1, lid 2 and mouth 7
  // need lists of 5, 2, 3 and 8. A shorter list stops the test here.
  ASSERT_GE(model->list_Brown.size(), 5u);
  ASSERT_GE(model->list_Eye.size(), 2u);
  ASSERT_GE(model->list_Lid.size(), 3u);
  ASSERT_GE(model->list_Mounth.size(), 8u);
  // Returns the index of the one active object, -1 when none is active and -2 when several are.
  // Two visible parts can therefore never pass for the chosen one.
  auto shown = [](const std::vector<engine::core::Handle<Object>>& list) {
    int index = -1, count = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->activeSelf()) {
        index = static_cast<int>(i);
        ++count;
      }
    }
    return count > 1 ? -2 : index;
  };
  // Created with the authored face: brows 0, no lids, eyes 0, mouth 7.
  EXPECT_EQ(shown(model->list_Brown), 0);
  EXPECT_EQ(shown(model->list_Lid), -1);
  EXPECT_EQ(shown(model->list_Eye), 0);
  EXPECT_EQ(shown(model->list_Mounth), 7);
  // The faces of the character's states: damaged, win, lose.
  const int faces[][4] = {{2, 1, -1, 1}, {4, 0, 0, 2}, {0, 0, 2, 0}};
  for (const auto& f : faces) {
    // Each row holds brow, eye, lid and mouth in that order, and a lid of -1 shows no lid at all.
    // The ids are only stored here; ReloadFace applies them to the objects.
    model->idBrown = f[0];
    model->idEye = f[1];
    model->idLid = f[2];
    model->idMounth = f[3];
    model->ReloadFace();
    EXPECT_EQ(shown(model->list_Brown), f[0]);
    EXPECT_EQ(shown(model->list_Eye), f[1]);
    EXPECT_EQ(shown(model->list_Lid), f[2]);
    EXPECT_EQ(shown(model->list_Mounth), f[3]);
  }
}

// Records the attack events the model forwards.
class FakeCharacter : public engine::core::Component, public game::ModelCharOwner {
 public:
  // Keeps the order and the number of calls, so an event fired twice or too early makes the
  // comparison fail.
  std::vector<std::string> calls;
  void AniEvent_ApplyDamage() override { calls.emplace_back("ApplyDamage"); }
  void AniEvent_EndAttack() override { calls.emplace_back("EndAttack"); }
};

TEST_F(ModelCharTest, TheAttackClipDamagesMidwayAndEndsOnceThroughTheCharacter) {
  auto& character = model->object().AddComponent<FakeCharacter>();
  // The model reaches its owner through this pointer, so it is set before the attack is triggered.
  model->character = &character;
  const auto& ids = game::Enums::ins()->dic_AniParams;
  model->animator->SetTrigger(ids.at(game::AniParam::T_Attack));
  // The checks bracket the events in game time: nothing after 0.2 s, the damage by 0.4 s, and the
  // end by 1.4 s. Comparing the whole list each time also proves that neither event repeats.
  harness.AdvanceGame(0.2);
  EXPECT_TRUE(character.calls.empty());
  harness.AdvanceGame(0.2);
  EXPECT_EQ(character.calls, (std::vector<std::string>{"ApplyDamage"}));
  harness.AdvanceGame(1.0);
  EXPECT_EQ(character.calls, (std::vector<std::string>{"ApplyDamage", "EndAttack"}));
  EXPECT_TRUE(model->animator->IsInState("Idle"));
}

TEST_F(ModelCharTest, ControllerDefinesEveryParameterOfTheTableWithItsKind) {
  const auto* c = model->animator->controller();
  // The loop starts at 1, so entry 0 of the name table is not looked up.
  for (std::size_t i = 1; i < game::kAniParamNames.size(); ++i) {
    const std::string name(game::kAniParamNames[i]);
    const int p = c->FindParam(game::Enums::ins()->dic_AniParams.at(static_cast<game::AniParam>(i)));
    // Stops the test on a missing parameter, because p is used as an index on the next line.
    ASSERT_GE(p, 0) << name;
    const auto kind = c->params[p].kind;
    // The first letter of a name decides the expected kind: B means a bool, F a float, and
    // anything else a trigger. A new parameter has to keep to this naming.
    const auto want = name[0] == 'B'   ? engine::anim::ParamKind::Bool
                      : name[0] == 'F' ? engine::anim::ParamKind::Float
                                       : engine::anim::ParamKind::Trigger;
    EXPECT_EQ(kind, want) << name;
  }
}

TEST_F(ModelCharTest, StatesOfTheCharacterReachTheirClips) {
  const auto& ids = game::Enums::ins()->dic_AniParams;
  auto* a = model->animator.get();
  struct Case {
    // Each case drives the animator into a state and then undoes it. Values that persist, such as
    // F_Speed or a bool, are reset; dances and the cup are left by playing Idle directly; the hand
    // wave needs nothing, since it finds its own way back.
    std::function<void()> set;
    const char* state;
    std::function<void()> clear;
  };
  const Case cases[] = {
      {[&] { a->SetFloat(ids.at(game::AniParam::F_Speed), 1.0f); }, "Run",
       [&] { a->SetFloat(ids.at(game::AniParam::F_Speed), 0.0f); }},
      {[&] { a->SetBool(ids.at(game::AniParam::B_Win), true); }, "Win",
       [&] { a->SetBool(ids.at(game::AniParam::B_Win), false); }},
      {[&] { a->SetBool(ids.at(game::AniParam::B_Lose), true); }, "Lose",
       [&] { a->SetBool(ids.at(game::AniParam::B_Lose), false); }},
      {[&] { a->SetBool(ids.at(game::AniParam::B_Drown), true); }, "Drown",
       [&] { a->SetBool(ids.at(game::AniParam::B_Drown), false); }},
      {[&] {
         // This state takes both a bool and a trigger, and clearing the bool alone is enough to
         // return to Idle.
         a->SetBool(ids.at(game::AniParam::B_Damaged), true);
         a->SetTrigger(ids.at(game::AniParam::T_FrontHit));
       },
       "Damaged", [&] { a->SetBool(ids.at(game::AniParam::B_Damaged), false); }},
      {[&] {
         a->SetBool(ids.at(game::AniParam::B_StyleDance), true);
         a->SetTrigger(ids.at(game::AniParam::T_Dances));
       },
       "DanceStyle", [&] { a->Play("Idle"); }},
      {[&] { a->SetTrigger(ids.at(game::AniParam::T_VictoryCup)); }, "VictoryCupHold", [&] { a->Play("Idle"); }},
      {[&] { a->SetTrigger(ids.at(game::AniParam::T_IdleWaveHand)); }, "IdleWaveHand", [] {}},
  };
  for (const Case& c : cases) {
    c.set();
    // The cup is given 1.3 s instead of 0.5 s to reach its hold state. Wrapping the name in
    // std::string compares the text; two bare char pointers would compare addresses.
    harness.AdvanceGame(c.state == std::string("VictoryCupHold") ? 1.3 : 0.5);
    EXPECT_TRUE(a->IsInState(c.state)) << c.state << " but in " << a->CurrentStateName();
    c.clear();
    // The wait has to end in Idle, because the next case starts from wherever this one leaves the
    // animator.
    harness.AdvanceGame(2.5);
    EXPECT_TRUE(a->IsInState("Idle")) << "after " << c.state << " in " << a->CurrentStateName();
  }
}

TEST_F(ModelCharTest, RunningSwingsTheLimbsFarFromTheIdlePose) {
  Object* hand = model->object().FindChild("obj_Animation/Hips/Spine/Spine2/R_Shoulder/R_Arm/R_ForeArm/R_Hand");
  Object* foot = model->object().FindChild("obj_Animation/Hips/L_UpLeg/L_Foot");
  ASSERT_NE(hand, nullptr);
  // Lets the idle clip play for half a second before its pose is taken as the reference.
  harness.AdvanceGame(0.5);
  const glm::vec3 idleHand = hand->position(), idleFoot = foot->position();
  model->animator->SetFloat(game::Enums::ins()->dic_AniParams.at(game::AniParam::F_Speed), 1.0f);
  float handTravel = 0.0f, footTravel = 0.0f;
  for (int i = 0; i < 40; ++i) {
    harness.Step();
    // A swinging limb passes its idle position again and again, so the largest distance over the
    // 40 steps is kept instead of the last one. Only z is measured, the direction of the swing.
    handTravel = std::max(handTravel, std::abs(hand->position().z - idleHand.z));
    footTravel = std::max(footTravel, std::abs(foot->position().z - idleFoot.z));
  }
  EXPECT_GT(handTravel, 0.12f);  // arms swing forward and back
  EXPECT_GT(footTravel, 0.12f);  // and so do the legs
}

TEST_F(ModelCharTest, DeathModelsShowOnlyTheirKindAndBurstUpAndOut) {
  struct Case {
    game::Minigame minigame;
    ColliderKillChar kind;
  };
  const Case cases[] = {{game::Minigame::PlatformPush, ColliderKillChar::Bomb},
                        {game::Minigame::WackyRun, ColliderKillChar::Smash},
                        {game::Minigame::WackyRun, ColliderKillChar::HorizontalSlice}};
  model->obj_Death->SetActive(true);
  for (const Case& c : cases) {
    // Set before ReloadModelDeath, which reads the current minigame through the sources to decide
    // whether the pieces also fly sideways.
    minigame = c.minigame;
    model->ReloadModelDeath(c.kind);
    int shown = 0;
    for (const auto& d : model->listModelDeath) {
      EXPECT_EQ(d.obj->activeSelf(), d.killChar == c.kind);
      shown += d.obj->activeSelf() ? 1 : 0;
    }
    // The sum catches a kind for which no model exists, where each comparison above would still
    // hold.
    EXPECT_EQ(shown, 1);
    harness.StepPhysics(1);
    const auto& death = *std::find_if(model->listModelDeath.begin(), model->listModelDeath.end(),
                                      [&](const game::ModelDeath& d) { return d.killChar == c.kind; });
    // Rigid bodies and colliders are parallel lists: index i is the same piece in both.
    for (std::size_t i = 0; i < death.rigid.size(); ++i) {
      EXPECT_FALSE(death.rigid[i]->isKinematic());
      EXPECT_TRUE(death.collider[i]->enabled());
      // One step of a 500 × k force: k × 500 × 0.02 / mass units per second, minus a step of gravity.
      const float unit = 500.0f * 0.02f / death.rigid[i]->mass();
      // For a piece of mass 1 the unit is 500 × 0.02 / 1 = 10, so z must lie between 30 and 70 in
      // either direction and y between 39.8 and 80. The 0.2 covers one step of gravity, about 9.81
      // × 0.02.
      const glm::vec3 v = death.rigid[i]->velocity();
      if (c.minigame == game::Minigame::WackyRun) {
        // In WackyRun the burst has no sideways part; in the other minigame x gets the same 3 to 7
        // units as z, with either sign.
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
      } else {
        EXPECT_GE(std::abs(v.x), 3.0f * unit - 1e-3f);
        EXPECT_LE(std::abs(v.x), 7.0f * unit + 1e-3f);
      }
      EXPECT_GE(v.y, 4.0f * unit - 0.2f);
      EXPECT_LE(v.y, 8.0f * unit);
      EXPECT_GE(std::abs(v.z), 3.0f * unit - 1e-3f);
      EXPECT_LE(std::abs(v.z), 7.0f * unit + 1e-3f);
    }
    // Locking undoes what the burst switched on: the pieces become kinematic again and their
    // colliders go off, before the next case bursts another model.
    model->LockModelDeath(c.kind);
    for (std::size_t i = 0; i < death.rigid.size(); ++i) {
      EXPECT_TRUE(death.rigid[i]->isKinematic());
      EXPECT_FALSE(death.collider[i]->enabled());
    }
  }
}

TEST_F(ModelCharTest, AWaterKillHasNoBreakableModel) {
  // Drowning is an animation; every breakable model stays hidden.
  model->ReloadModelDeath(ColliderKillChar::Water);
  for (const auto& d : model->listModelDeath) EXPECT_FALSE(d.obj->activeSelf());
}

TEST_F(ModelCharTest, BoosterShowsTheShoesAndTrail) {
  model->SetBooster(true);
  for (const auto& s : model->obj_shoes) EXPECT_TRUE(s->activeSelf());
  EXPECT_TRUE(model->effect_TrailBooster->isEmitting());
  model->SetBooster(false);
  for (const auto& s : model->obj_shoes) EXPECT_FALSE(s->activeSelf());
  EXPECT_FALSE(model->effect_TrailBooster->isEmitting());
}

}  // namespace
