#include "game/config/player_state.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/config/config.h"

namespace brightvale {
namespace {

PlayerStateServices& attached() {
  static PlayerStateServices services;
  return services;
}

}  // namespace

void attachPlayerState(const PlayerStateServices& services) {
  attached() = services;
  // The loading scene's order.
  Config::GetSound();
  Config::GetMusic();
  Config::GetOptions();
  Config::currCoin = Config::GetCoin();
  Config::GetCurrLevel();
  Config::GetLevelStar();
}

void detachPlayerState() { attached() = {}; }

const PlayerStateServices& attachedPlayerState() { return attached(); }

PlayerState::PlayerState(std::unique_ptr<bv::PrefStore> store) : store_(std::move(store)) {
  attachPlayerState({store_.get(), &offline_, &clock_});
}

PlayerState::~PlayerState() {
  if (attached().store == store_.get()) detachPlayerState();
}

void PlayerState::SetBackend(PlayerBackend* backend) { attached().backend = backend ? backend : &offline_; }

PlayerStateOpenResult openPlayerState(const std::filesystem::path& dataDir) {
  PlayerStateOpenResult r;
  bv::StoreOpenResult opened = bv::PrefStore::open(dataDir);
  if (!opened.ok()) {
    r.error = opened.message;
    return r;
  }
  r.state = std::make_unique<PlayerState>(std::move(opened.store));
  return r;
}

std::string printPlayerState(const bv::PrefStore& store) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : store.entries()) {
    if (const auto* i = std::get_if<int64_t>(&value))
      out[key] = *i;
    else
      out[key] = std::get<std::string>(value);
  }
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace brightvale
