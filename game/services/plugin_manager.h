#pragma once
// The start of the service SDKs and the remote values, as the boot sequence and the progression
// rules see them. This stand-in starts nothing and keeps the built-in defaults; the services
// issue fills in InitAll and FirstOpen. Tests derive from it to script the answers.
//
// Like every persistent service manager it keeps a class-wide instance where a later duplicate
// destroys itself.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/registration.h"
#include "game/core/progression.h"

namespace game {

class PluginManager : public engine::core::Component {
 public:
  static PluginManager* ins() { return Registration().Live(); }

  // Starts the service SDKs in the background; nothing is awaited.
  virtual void InitAll() {}
  // The first-open steps (consent, remote settings, app-open ad); sets isFirstOpen_Done at the
  // end. The stand-in has nothing to wait for.
  virtual void FirstOpen() { isFirstOpen_Done = true; }

  bool isFirstOpen_Done = false;

  // Remote values with their built-in defaults.
  bool OpenMinigameTallmaWumbo = false;
  int NodeStart_WinAll = 6;
  int NodeIncease_WinAll = 0;
  bool FreeChar_Loading = false;
  int timeOffer = 180;

  ProgressionSettings progression() const { return {OpenMinigameTallmaWumbo, NodeStart_WinAll, NodeIncease_WinAll}; }

 protected:
  void OnCreate() override { Registration().Register(*this); }

 private:
  static engine::core::FirstWins<PluginManager>& Registration() {
    static engine::core::FirstWins<PluginManager> r;
    return r;
  }
};

}  // namespace game
