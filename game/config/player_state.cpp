#include "game/config/player_state.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/base/log.h"
#include "game/config/config.h"

namespace brightvale {
namespace {

PlayerStateServices& attached() {
  static PlayerStateServices services;
  return services;
}

unsigned& generation() {
  static unsigned g = 0;
  return g;
}

std::string& notice() {
  static std::string text;
  return text;
}

}  // namespace

std::string TakePlayerStateNotice() { return std::exchange(notice(), {}); }

unsigned playerStateGeneration() { return generation(); }

void attachPlayerState(const PlayerStateServices& services) {
  attached() = services;
  ++generation();
  // The loading scene's order.
  Config::GetSound();
  Config::GetMusic();
  Config::GetOptions();
  Config::currCoin = Config::GetCoin();
  Config::GetCurrLevel();
  Config::GetLevelStar();
}

void detachPlayerState() {
  attached() = {};
  ++generation();
}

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
  r.movedAside = opened.movedAside;
  // The fresh save is filled from the backend's copy (level, coins, items) at its first
  // read; the player is told what happened in the game, not only on standard error.
  if (!r.movedAside.empty()) notice() = "Your save could not be read; a copy was kept";
  return r;
}

namespace {

nlohmann::json toJson(const bv::PrefValue& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) return *i;
  return std::get<std::string>(value);
}

// What the game sees for every key of the player state: the stored value when it reads
// well, else the default the game runs on.
nlohmann::json effectiveState() {
  using HT = Config::ITEMHELP_TYPE;
  nlohmann::json e = nlohmann::json::object();
  e[Config::COIN] = Config::GetCoin();
  for (HT t : {HT::UNDO, HT::SUGGEST, HT::SHUFFLE, HT::SKIP})
    e[std::string(Config::Name(t))] = Config::GetCount_ItemHelp(t);
  Config::GetSound();
  Config::GetMusic();
  e[Config::SOUND] = Config::isSound ? 1 : 0;
  e[Config::MUSIC] = Config::isMusic ? 1 : 0;
  e[Config::SPIN_LASTTIME] = std::to_string(Config::GetSpinLastTime());
  e[Config::CHEST_STAR] = Config::GetChestCountStar();
  Config::GetLevelStar();
  nlohmann::json stars = nlohmann::json::array();
  for (const auto& [level, n] : Config::currDic_LevelStars)
    stars.push_back(std::to_string(level) + "_" + std::to_string(n));
  e[Config::LEVEL_STAR] = stars.dump();
  Config::GetCurrLevel();
  e[Config::CURR_LEVEL] = Config::currLevel;
  e[Config::TUT_1] = Config::GetTut_1_Finished() ? 1 : 0;
  e[Config::TUT_2] = Config::GetTut_2_Finished() ? 1 : 0;
  e[Config::TUT_3] = Config::GetTut_3_Finished() ? 1 : 0;
  e[Config::TUT_4] = Config::GetTut_4_Finished() ? 1 : 0;
  for (Config::TUT t : {Config::TUT::TUT_NEXTLEVEL_LEVEL1, Config::TUT::TUT_TOUCHSPIN_LEVEL5})
    e[std::string(Config::Name(t))] = Config::GetTut_Finished(t) ? 1 : 0;
  e[Config::RATE] = Config::GetRate() ? 1 : 0;
  e[Config::DAILY_FREECOIN] = Config::GetDaily_FreeCoin();
  e[Config::DAILY_VIDEOCOIN] = Config::GetDaily_VideoCoin();
  e[Config::DAILY_VIDEOCOIN_COUNT] = Config::GetDaily_VideoCoin_Count();
  e[Config::DAILY_FREEREVIVE] = Config::GetDaily_FreeRevive();
  return e;
}

}  // namespace

std::string printPlayerState(const bv::PrefStore& store) {
  // The values are read through Config, so the store must be the attached one for a moment.
  const PlayerStateServices before = attachedPlayerState();
  const bool borrow = before.store != &store;
  if (borrow) attachPlayerState({const_cast<bv::PrefStore*>(&store), nullptr, before.clock});
  nlohmann::json out = effectiveState();
  if (borrow) {
    if (before.store)
      attachPlayerState(before);
    else
      detachPlayerState();
  }
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [key, value] : store.entries()) stored[key] = toJson(value);
  out["stored"] = std::move(stored);
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace brightvale
