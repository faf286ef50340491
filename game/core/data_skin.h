#pragma once
// A skin as authored in the catalogues: what the save record matches by key, what the shop sells,
// and the 3D parts that dress a character. Loaded from assets/catalog/.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace game {

enum class CharSkin_Type { None, Hat, Hand, Body, Full };

// Attachment bones, by value.
enum class CharSkin_Skeleton {
  None,
  Head,
  R_Hand,
  L_Hand,
  L_Foot,
  R_Foot,
  Spine,
  Spine2,
  L_Shoulder,
  L_Arm,
  L_ForeArm,
};

struct CharSkin_Component {
  CharSkin_Skeleton skeleton = CharSkin_Skeleton::None;
  glm::vec3 pos_Skin{0.0f};
  glm::vec3 rot_Skin{0.0f};
  glm::vec3 scale_Skin{1.0f};
  // What to attach; a component without one is skipped.
  engine::core::Template obj_3D;
};

struct Data_Skin {
  std::string keyID;
  CharSkin_Type type = CharSkin_Type::None;
  std::string nameCharSkin;
  int idColor = -1;
  glm::vec4 colorEyelid{1.0f};
  std::string texure_Skin;  // asset name of the body texture; empty for plain-colour skins
  std::string icon;         // asset name of the card picture
  int cost = 0;
  int amountVideoAds = 0;
  bool isVip = false;
  bool HideOnIOS = false;
  std::vector<CharSkin_Component> listComponent;
};

}  // namespace game
