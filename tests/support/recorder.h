/*
 * Turns each lifecycle hook the engine calls on a component into one line of text, appended to a
 * journal the test owns. Several recorders can share a journal, so its sequence shows how their
 * hooks interleave.
 */
#pragma once
// A component that writes every hook it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace testing_support {

using Journal = std::vector<std::string>;

class Recorder : public engine::core::Component {
 public:
  Recorder(Journal& journal, std::string label, int order = 0)
      : journal_(journal), label_(std::move(label)), order_(order) {}
  int creationOrder() const override { return order_; }

 protected:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  // Label "a" gives "a:start"; an empty label gives just "start".
  void Note(const char* hook) { journal_.push_back(label_.empty() ? hook : label_ + ":" + hook); }
  // Held by reference, so the journal must outlive the component, including its destroy hook.
  Journal& journal_;
  std::string label_;
  int order_;
};

}  // namespace testing_support
