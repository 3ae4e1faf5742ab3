#pragma once
// A component that writes every lifecycle call it receives into a shared trace, and
// can run a scripted action on one of them.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace bv::test {

using Trace = std::vector<std::string>;

class Rec : public Behaviour<Rec> {
 public:
  Rec(Trace* trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}

  std::function<void(Rec&)> onAwake, onStart, onUpdate, onDestroy;

 protected:
  void Awake() override { note("Awake", onAwake); }
  void OnEnable() override { note("OnEnable", {}); }
  void Start() override { note("Start", onStart); }
  void Update() override { note("Update", onUpdate); }
  void LateUpdate() override { note("LateUpdate", {}); }
  void OnDisable() override { note("OnDisable", {}); }
  void OnDestroy() override { note("OnDestroy", onDestroy); }

 private:
  void note(const char* what, const std::function<void(Rec&)>& action) {
    trace_->push_back(tag_ + "." + what);
    if (action) action(*this);
  }
  Trace* trace_;
  std::string tag_;
};

}  // namespace bv::test
