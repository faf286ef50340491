#pragma once
// The analytics calls made by the start-up, the save record and the progression rules. This
// stand-in only writes them to the log; the analytics issue sends them. Tests derive from it to
// record the calls.
#include <string>

#include "engine/core/component.h"
#include "engine/core/registration.h"

namespace game {

class FirebaseManager : public engine::core::Component {
 public:
  static FirebaseManager* ins() { return Registration().Live(); }

  virtual void SetUserProperty(const std::string& name, const std::string& value) {}
  virtual void earn_virtual_currency(const std::string& currency, int amount, const std::string& source) {}
  virtual void spend_virtual_currency(const std::string& currency, int amount, const std::string& item) {}
  virtual void check_point(int totalLevel, const std::string& nameGame, int rank, int map) {}
  virtual void ads_reward_offer(const std::string& placement, const std::string& reward) {}

 protected:
  void OnCreate() override { Registration().Register(*this); }

 private:
  static engine::core::FirstWins<FirebaseManager>& Registration() {
    static engine::core::FirstWins<FirebaseManager> r;
    return r;
  }
};

}  // namespace game
