#include "engine/core/world.h"
#include "engine/time/routine.h"
#include "game/analytics/singular_manager.h"
#include "game/analytics/tenjin_manager.h"
#include "game/backend/playfab_manager.h"

namespace brightvale {

namespace {

bv::Routine CallAfter(double seconds, std::function<void()> fn) {
  co_await bv::WaitSecondsRealtime{seconds};
  fn();
}

}  // namespace

// --- Tenjin

TenjinManager::~TenjinManager() = default;

std::unique_ptr<bv::Component> TenjinManager::clone() const {
  bv::log::error("TenjinManager owns its event path and cannot be copied");
  return nullptr;
}

void TenjinManager::Awake() {
  if (Instance && Instance != this) bv::log::warn("(Tenjin) a second TenjinManager replaces the first");
  Instance = this;
}

void TenjinManager::Start() {
  startCoroutine([](TenjinManager& self) -> bv::Routine {
    co_await bv::WaitSecondsRealtime{2.0};
    self.TenjinConnect();
    co_await bv::WaitSecondsRealtime{2.0};
  }(*this));
}

void TenjinManager::TenjinConnect() {
  ++connects_;
  bv::log::info("<color=cyan>(Tenjin)</color> connect");
}

void TenjinManager::Update() {
  if (sink_) sink_->Pump();
}

void TenjinManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// --- Singular

SingularManager::~SingularManager() = default;

std::unique_ptr<bv::Component> SingularManager::clone() const {
  bv::log::error("SingularManager owns its event path and cannot be copied");
  return nullptr;
}

void SingularManager::Awake() {
  if (Instance && Instance != this) bv::log::warn("(Singular) a second SingularManager replaces the first");
  Instance = this;
}

void SingularManager::Update() {
  if (sink_) sink_->Pump();
}

void SingularManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Main::Start() {
  startCoroutine(CallAfter(1.5, [this] {
    std::string id =
        userId ? userId() : (PlayfabManager::Instance ? PlayfabManager::Instance->DeviceId() : "");
    if (id.empty()) bv::log::warn("(Singular) no device identifier yet; the custom user id stays empty");
    if (SingularManager::Instance) SingularManager::Instance->SetCustomUserId(id);
  }));
}

}  // namespace brightvale
