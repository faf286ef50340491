#pragma once
// A display character of the loading screen: which outfit and body it wears. Stand-in for the
// character model until the model lands; the screens' drawing paints it as a simple figure in
// the colour of its skin.
#include "engine/core/component.h"

namespace game {

class CharPreview : public engine::core::Component {
 public:
  int idSkin_Full = -1;
  int idSkin_Body = 0;
  bool isDressed = false;
  // Dresses the model in its current skins.
  void WearSkinByIDCur(bool reload) { isDressed = true; }
};

}  // namespace game
