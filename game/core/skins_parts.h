#pragma once
// The 3D parts of skins, described as data: each component of a skin names its bone, its local
// pose, and the primitive shapes it is made of. This file turns those descriptions into the
// templates a model instantiates, and names the generated body textures.
//
//   "listComponent": [ { "skeleton": "Head", "pos": [0, 0.45, 0], "rot": [0, 0, 0], "scale": [1, 1, 1],
//                        "parts": [ { "shape": "cone", "color": "#ffcc00",
//                                     "pos": [0, 0.1, 0], "rot": [0, 0, 0], "scale": [0.3, 0.4, 0.3] } ] } ]
//
// Shapes: box, roundedbox, sphere, capsule, cylinder, cone (the renderer's unit primitives).
// Body textures are made in code from their name, "<pattern>/<colour>/<colour>", with the
// patterns stripes, dots, checker and zigzag, e.g. "stripes/#ff4040/#ffffff".
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/json.h"
#include "engine/render/texture.h"
#include "game/core/catalog.h"
#include "game/core/data_skin.h"

namespace game {

struct SkinPartShape {
  std::string shape = "box";
  glm::vec4 color{1.0f};
  glm::vec3 pos{0.0f};
  glm::vec3 rot{0.0f};
  glm::vec3 scale{1.0f};
};

// Builds an object with one mesh child per shape.
engine::core::Template SkinPartTemplate(std::string name, std::vector<SkinPartShape> shapes);

// Reads a skin's "listComponent" array. On a malformed entry, `problem` names the field and
// false is returned (out is left as it was).
bool ReadSkinComponents(const engine::platform::Json& list, const std::string& skinKey,
                        std::vector<CharSkin_Component>& out, std::string& problem);

// Gives every skin of `skins` the components the catalogue file at `path` describes for its
// keyID. Entries without components keep none; problems are logged with the file and the key.
// Returns the number of problems.
int LoadSkinParts(std::vector<Data_Skin>& skins, const std::string& path);

// Card pictures drawn in code, for the shop and the offers: an outfit or accessory is drawn from
// the front out of its parts' shapes (as LoadSkinParts read them), a body skin as a ball in its
// colour or pattern. Each skin's `icon` becomes "icon/<keyID>" unless it already names one.
void MakeSkinIcons(std::vector<Data_Skin>& skins, const std::vector<glm::vec4>& palette);
// Both of the above for the four skin catalogues of a loaded catalogue, reading the parts from the
// same files (skins_full.json, skins_hair.json, skins_hand.json, skins_body.json in `dir`).
// Returns the number of problems logged.
int LoadSkinContent(Catalog& catalog, const std::string& dir);

// The picture of that icon name; null when none was made. Its pixels are painted when first read.
engine::render::TexturePtr SkinIcon(const std::string& name);
inline constexpr int kSkinIconSize = 96;
// Paints every icon not painted yet, one at a time, so that a worker can have them all ready before
// a screen shows one (a thread reading one meanwhile waits for that icon at most).
void DrawAllSkinIcons();

// The generated texture of that name; null (and a logged failure, once per name) when the name
// is not a pattern this game makes.
engine::render::TexturePtr SkinTexture(const std::string& name);

// Objects a model attached from a skin carry this, so re-dressing removes all of them.
class SkinPart : public engine::core::Component {};
inline bool IsSkinPart(const engine::core::Object& o) { return o.GetComponent<SkinPart>() != nullptr; }
inline void MarkSkinPart(engine::core::Object& o) {
  if (!IsSkinPart(o)) o.AddComponent<SkinPart>();
}

}  // namespace game
