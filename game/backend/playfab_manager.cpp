#include "game/backend/playfab_manager.h"

#include <algorithm>
#include <climits>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/config/config.h"
#include "game/config/player_action.h"
#include "game/config/player_state.h"

namespace brightvale {
namespace {

constexpr const char* kUpdated = "<color=$FFFFFF>(Playfab) User Data Updated</color>";
constexpr const char* kTitleKeys[] = {"Tiers", "TierBlockers", "TierAchievements", "GameVersionChecker",
                                      "GameVersionCheckerOld"};
constexpr const char* kPlayerDetails = "playerDetails";
constexpr double kFirstRetrySeconds = 2.0;
constexpr double kMaxRetrySeconds = 60.0;
constexpr double kFirstLoginRetrySeconds = 5.0;
constexpr double kMaxLoginRetrySeconds = 120.0;

int clampLevel(int level) {
  const int clamped = std::clamp(level, 1, Config::MAX_LEVEL + 1);
  if (clamped != level)
    bv::log::warn("(Playfab) level balance ", level, " is outside 1..", Config::MAX_LEVEL + 1, "; using ",
                  clamped);
  return clamped;
}

void refused(const char* key, const std::string& why) {
  bv::log::warn("(Playfab) title data '", key, "' refused: it ", why, "; the values in force stay");
}

double grow(double delay, double first, double max) { return delay <= 0 ? first : std::min(delay * 2, max); }

}  // namespace

// --- PlayfabInitializer

void PlayfabInitializer::SetUp(std::unique_ptr<Backend> backend, std::string deviceId) {
  backend_ = std::move(backend);
  deviceId_ = std::move(deviceId);
}

void PlayfabInitializer::Login() {
  if (!backend_ || loginRunning_) return;
  loginRunning_ = true;
  loginStarted_ = true;
  backend_->LoginWithCustomID(deviceId_, true, [this](const BackendResult<LoginInfo>& r) {
    loginRunning_ = false;
    loginError_ = r.error;
    if (!r.ok()) {
      OnError(r.error);
      OnLoginFailure();
      return;
    }
    bv::log::info("<color=Green>(Playfab) Succesfull Login!</color>");
    OnLoginSuccess(*r.value);
  });
}

void PlayfabInitializer::OnError(const BackendError& error) {
  if (error.repeated) return;  // logged when it was first refused
  std::string message = error.errorMessage.empty() ? error.error : error.errorMessage;
  if (IsRefusal(error))
    bv::log::warn("<color=Red>(Playfab) Error : </color> ", message, " (", error.error, " ", error.errorCode,
                  ": refused; not sent again)");
  else
    bv::log::warn("<color=Red>(Playfab) Error : </color> ", message);
}

// --- PlayfabManager: wiring and frame

std::unique_ptr<bv::Component> PlayfabManager::clone() const {
  bv::log::error("PlayfabManager cannot be copied; the copy lacks it");
  return nullptr;
}

void PlayfabManager::SetUp(std::unique_ptr<Backend> backend, std::string deviceId,
                           const StringMap& bundledTitleData) {
  PlayfabInitializer::SetUp(std::move(backend), std::move(deviceId));
  // The accepted versions come only from an answer: with none the update prompt opens.
  StringMap defaults = bundledTitleData;
  defaults.erase("GameVersionChecker");
  defaults.erase("GameVersionCheckerOld");
  ApplyTitleData(defaults);
  readStoredMarkers();
  PlayerStateServices services = attachedPlayerState();
  if (services.backend != this) {
    previousBackend_ = services.backend;
    services.backend = this;
    attachPlayerState(services);
  }
}

void PlayfabManager::readStoredMarkers() {
  // Changes of the last run may not have reached the backend: the local value decides.
  coins_.ReadStored();
  storedLevelAhead_ = StoredLevelAhead();
  levelWantedSure_ = std::max(levelWantedSure_, storedLevelAhead_);
  recomputeLevelWanted();
}

void PlayfabManager::markLevelAhead() {
  const int ahead = levelWantedSure_ > playerLevel ? levelWantedSure_ : 0;
  if (ahead == storedLevelAhead_) return;
  // Inside a player action the marker commits with the level it guards.
  if (WriteLevelAhead(ahead)) AfterPlayerCommit([this, ahead] { storedLevelAhead_ = ahead; });
}

void PlayfabManager::Awake() {
  if (Instance && Instance != this) bv::log::warn("(Playfab) a second PlayfabManager replaces the first");
  Instance = this;
}

void PlayfabManager::Start() { Login(); }

void PlayfabManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  PlayerStateServices services = attachedPlayerState();
  if (services.backend == this) {
    services.backend = previousBackend_;
    attachPlayerState(services);
  }
}

double PlayfabManager::now() const { return world().clock().unscaledTime(); }

void PlayfabManager::later(std::function<void()> job) { deferred_.push_back(std::move(job)); }

void PlayfabManager::Update() {
  if (backend_) backend_->Pump();
  std::vector<std::function<void()>> jobs = std::exchange(deferred_, {});
  for (auto& job : jobs) job();
  const double t = now();
  // A session the backend ended for good (a second refusal after logging in again) is
  // a failed login too: tried again later.
  if (loginStarted_ && !loginRunning_ && !loginFailed_ && !loginRefused_ && !IsClientLoggedIn())
    OnLoginFailure();
  if (loginFailed_ && !loginRunning_ && t >= loginRetryAt_) {
    loginFailed_ = false;
    Login();
  }
  if (resyncAt_ >= 0 && t >= resyncAt_) {
    resyncAt_ = -1;
    resync();
  }
}

void PlayfabManager::scheduleResync() {
  if (resyncAt_ >= 0) return;  // one wait for every failure of a frame
  resyncDelay_ = grow(resyncDelay_, kFirstRetrySeconds, kMaxRetrySeconds);
  resyncAt_ = now() + resyncDelay_;
}

void PlayfabManager::resync() {
  if (!IsClientLoggedIn()) return;
  if (!titleLoaded_) GetTitleData();
  if (coins_.NeedsRead() && !inUse) GetVirtualCurrencies();
  if (!isInit || levelUncertain_) GetLevel();
  if (!starsLoaded_) GetStars();
  if (!dataLoaded_)
    GetPlayerData();
  else if (dataDirty_)
    writePlayerData(false);
  pushStars();
}

// --- login and loads

void PlayfabManager::OnLoginFailure() {
  if (IsRefusal(loginError_)) {
    // The same login would be refused again: the game plays on its local state.
    if (!loginRefused_)
      bv::log::warn("(Playfab) the login was refused; the game keeps its local progress in this run");
    loginRefused_ = true;
    return;
  }
  // Tried again with a growing wait: otherwise play offline would never sync in this run.
  loginFailed_ = true;
  loginDelay_ = grow(loginDelay_, kFirstLoginRetrySeconds, kMaxLoginRetrySeconds);
  loginRetryAt_ = now() + loginDelay_;
}

void PlayfabManager::OnLoginSuccess(const LoginInfo& info) {
  loginDelay_ = 0;
  if (!info.hasProfile) {
    bv::log::info("Player profile data is not available.");
  } else if (!info.countryCode.empty()) {
    bv::log::info("Player's country: ", info.countryCode);
    playerCountryCode = info.countryCode;
  } else {
    bv::log::info("Country information is not available.");
  }
  if (info.newlyCreated) {
    // A new account starts from this device's progress, not from the title's starting
    // balances: a player who already got somewhere must not be sent back to level 1.
    coins_.StartFromLocal();
    Config::GetCurrLevel();
    levelWantedSure_ = std::max(levelWantedSure_, Config::currLevel);
    recomputeLevelWanted();
  }
  // The tiers in force (bundled) already place the player until the title data arrives.
  playerTier = CountryCodes::GetPlayerTier(playfabTiers, playerCountryCode);
  currentBlockers = playfabBlocker.GetBlockersByTier(playerTier);
  currentAchievements = playfabAchievements.GetAchievementByTier(playerTier);
  Init();
}

void PlayfabManager::Init() {
  playerId = deviceId_;
  GetTitleData();
  GetVirtualCurrencies();
  GetLevel();
  GetStars();
  GetPlayerData();
}

void PlayfabManager::GetTitleData() {
  if (!IsClientLoggedIn()) return;
  backend_->GetTitleData({std::begin(kTitleKeys), std::end(kTitleKeys)},
                         [this](const BackendResult<StringMap>& r) {
                           if (!r.ok()) {
                             OnError(r.error);
                             scheduleResync();
                             return;
                           }
                           titleLoaded_ = true;
                           if (r.value->empty()) return;
                           ApplyTitleData(*r.value);
                           CheckVersion();
                           bv::log::info("<color=$FFFFFF>(Playfab) Title Data Received!</color>");
                         });
}

void PlayfabManager::ApplyTitleData(const StringMap& data) {
  auto value = [&](const char* key) -> const std::string* {
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
  };
  // Tiers first: the blockers and achievements are chosen with the tier of this answer.
  if (const std::string* v = value("Tiers")) {
    PlayfabTiers t;
    if (std::string why = ReadTiers(*v, t); why.empty())
      playfabTiers = std::move(t);
    else
      refused("Tiers", why);
  }
  playerTier = CountryCodes::GetPlayerTier(playfabTiers, playerCountryCode);
  if (const std::string* v = value("TierBlockers")) {
    PlayfabTierBlockers b;
    if (std::string why = ReadTierBlockers(*v, b); why.empty())
      playfabBlocker = std::move(b);
    else
      refused("TierBlockers", why);
  }
  currentBlockers = playfabBlocker.GetBlockersByTier(playerTier);
  if (const std::string* v = value("TierAchievements")) {
    PlayfabTierAchievements a;
    if (std::string why = ReadTierAchievements(*v, a); why.empty())
      playfabAchievements = std::move(a);
    else
      refused("TierAchievements", why);
  }
  currentAchievements = playfabAchievements.GetAchievementByTier(playerTier);
  for (auto [key, field] :
       {std::pair{"GameVersionChecker", &titleGameVersion}, {"GameVersionCheckerOld", &titleOldGameVersion}})
    if (const std::string* v = value(key))
      if (std::string why = ReadVersion(*v, *field); !why.empty()) refused(key, why);
}

void PlayfabManager::CheckVersion() {
  if (!titleGameVersion.empty() && titleGameVersion == gameVersion) ++isUpdateShow;
  if (!titleOldGameVersion.empty() && titleOldGameVersion == gameVersion) ++isUpdateShow;
  const bool openPrompt = isUpdateShow == 0;
  if (versionCheckHandler)
    versionCheckHandler(openPrompt);
  else
    bv::log::debug("(Playfab) version ", gameVersion, openPrompt ? " is not accepted" : " is accepted");
}

const PlayfabAchievementsData* PlayfabManager::AchievementAt(size_t index) const {
  return index < currentAchievements.size() ? &currentAchievements[index] : nullptr;
}

// --- coins

void PlayfabManager::readBalance(const char* code, std::function<void(int balance)> use) {
  backend_->GetUserInventory([this, code, use = std::move(use)](const BackendResult<CurrencyMap>& r) {
    if (!r.ok()) {
      OnError(r.error);
      scheduleResync();
      return;
    }
    auto it = r.value->find(code);
    if (it == r.value->end()) {
      bv::log::warn("(Playfab) the inventory has no \"", code, "\" balance");
      return;
    }
    use(it->second);
  });
}

void PlayfabManager::GetVirtualCurrencies() { coins_.Read(); }

void PlayfabManager::AddCoins(int amount) { coins_.Add(amount); }

void PlayfabManager::SubstractCoins(int amount) { coins_.Subtract(amount); }

void PlayfabManager::CoinsChanging() { coins_.Changing(); }

void PlayfabManager::LevelChanging(int level) {
  // A raise the backend already holds is no news; anything above it is marked with it.
  if (isInit && level <= playerLevel) return;
  const int target = std::clamp(level, 1, Config::MAX_LEVEL + 1);
  if (target <= storedLevelAhead_) return;
  if (WriteLevelAhead(target))
    AfterPlayerCommit([this, target] {
      storedLevelAhead_ = std::max(storedLevelAhead_, target);
      levelWantedSure_ = std::max(levelWantedSure_, target);
      recomputeLevelWanted();
    });
}

// --- level

void PlayfabManager::GetLevel() {
  if (!IsClientLoggedIn()) return;
  readBalance("LV", [this](int balance) {
    applyLevelBalance(balance);
    bv::log::info("<color=$FFFFFF>(Playfab) Succesfully Retrieved Level!</color>");
  });
}

void PlayfabManager::applyLevelBalance(int balance) {
  const int level = clampLevel(balance);
  playerLevel = level;
  if (!isInit) {
    Config::SetCurrLevel(level, pushes("LV"));  // without pushes the local level is the truth
    // Levels won in this run before the first read stay won.
    if (levelWantedSure_ > level) Config::SetCurrLevel(levelWantedSure_, false);
    isInit = true;
  } else {
    Config::SetCurrLevel(level, false);
  }
  if (!levelInFlight_) levelUncertain_ = false;
  markLevelAhead();
  OnLevelRead();
  pushLevel();
}

void PlayfabManager::TargetLevel(int targetLevel) { TargetLevel(targetLevel, nullptr); }

void PlayfabManager::TargetLevel(int targetLevel, std::function<void(bool accepted)> accepted) {
  const int target = std::clamp(targetLevel, 1, Config::MAX_LEVEL + 1);
  if (!accepted) {
    levelWantedSure_ = std::max(levelWantedSure_, target);
    markLevelAhead();
  } else if (!IsClientLoggedIn()) {
    later([accepted = std::move(accepted)] { accepted(false); });
    return;
  } else if (!pushes("LV")) {
    std::vector<LevelWaiter> one{{target, std::move(accepted)}};
    acceptLevelsLocally(one);
    return;
  } else {
    levelWaiters_.push_back({target, std::move(accepted)});
  }
  recomputeLevelWanted();
  pushLevel();
}

void PlayfabManager::recomputeLevelWanted() {
  levelWanted_ = levelWantedSure_;
  for (const LevelWaiter& w : levelWaiters_) levelWanted_ = std::max(levelWanted_, w.target);
}

void PlayfabManager::settleLevelWaiters(bool ok, std::vector<LevelWaiter>& batch) {
  for (LevelWaiter& w : batch) later([ok, cb = std::move(w.accepted)] { cb(ok); });
  batch.clear();
}

void PlayfabManager::acceptLevelsLocally(std::vector<LevelWaiter>& batch) {
  for (const LevelWaiter& w : batch) Config::SetCurrLevel(w.target, false);
  settleLevelWaiters(true, batch);
  recomputeLevelWanted();
}

void PlayfabManager::pushLevel() {
  if (!IsClientLoggedIn() || !isInit || levelInFlight_ || levelUncertain_) return;
  if (!pushes("LV")) {
    acceptLevelsLocally(levelWaiters_);
    return;
  }
  const int d = levelWanted_ - playerLevel;
  if (d <= 0) {
    settleLevelWaiters(true, levelWaiters_);
    return;
  }
  levelInFlight_ = true;
  auto batch = std::make_shared<std::vector<LevelWaiter>>(std::exchange(levelWaiters_, {}));
  backend_->AddUserVirtualCurrency("LV", d, [this, batch](const BackendResult<int>& r) {
    levelInFlight_ = false;
    if (!r.ok() && !pushes("LV")) {
      acceptLevelsLocally(*batch);
      return;
    }
    if (!r.ok()) {
      levelUncertain_ = true;
      OnError(r.error);
      settleLevelWaiters(false, *batch);
      recomputeLevelWanted();  // a refused skip is not tried again
      scheduleResync();
      return;
    }
    bv::log::info(kUpdated);
    playerLevel = clampLevel(*r.value);
    Config::SetCurrLevel(playerLevel, false);
    markLevelAhead();
    settleLevelWaiters(true, *batch);
    GetLevel();
  });
  bv::log::info("Level Up!");
}

// --- stars

void PlayfabManager::GetStars() {
  if (!IsClientLoggedIn()) return;
  readBalance("SR", [this](int balance) {
    playerStars = std::max(balance, 0);
    starsLoaded_ = true;
    Config::SetStars(pushes("SR") ? playerStars : std::max(playerStars, Config::GetCountStars()));
    bv::log::info("Current Player Stars: ", playerStars);
    bv::log::info("<color=$FFFFFF>(Playfab) Succesfully Retrieved Stars!</color>");
    pushStars();  // results recorded before the login
  });
}

void PlayfabManager::AddStars(int starsAmount) {
  if (starsAmount <= 0) return;
  starsUnsent_ += starsAmount;
  pushStars();
}

void PlayfabManager::pushStars() {
  if (!IsClientLoggedIn() || starsInFlight_ || starsUnsent_ <= 0 || !pushes("SR")) return;
  const int amount = static_cast<int>(std::min<int64_t>(starsUnsent_, INT_MAX));
  starsUnsent_ -= amount;
  sendStars(amount);
}

void PlayfabManager::sendStars(int amount) {
  starsInFlight_ = true;
  backend_->AddUserVirtualCurrency("SR", amount, [this, amount](const BackendResult<int>& r) {
    starsInFlight_ = false;
    if (!r.ok()) {
      OnError(r.error);
      // It may have counted; UpdateStars keeps the balance at least the best results.
      bv::log::warn("(Playfab) ", amount, " stars not confirmed; not sent again");
      pushStars();
      return;
    }
    bv::log::info(kUpdated);
    playerStars = std::max(*r.value, 0);
    GetStars();
    pushStars();
  });
}

void PlayfabManager::UpdateStars() {
  if (!IsClientLoggedIn() || inUse || !starsLoaded_ || starsInFlight_ || !pushes("SR")) return;
  const int total = Config::GetCountStars();
  if (playerStars < total) sendStars(total - playerStars);
}

// --- help-item record

void PlayfabManager::GetPlayerData() {
  if (!IsClientLoggedIn()) return;
  backend_->GetUserData({kPlayerDetails}, [this](const BackendResult<StringMap>& r) {
    if (!r.ok()) {
      OnError(r.error);
      scheduleResync();
      return;
    }
    bv::log::info("Data Received");
    dataLoaded_ = true;
    auto it = r.value->find(kPlayerDetails);
    if (it == r.value->end()) {
      SendPlayerDataInit();
      return;
    }
    PlayfabPlayerDetails d;
    if (std::string why = ReadPlayerDetails(it->second, d); !why.empty()) {
      bv::log::warn("(Playfab) player data 'playerDetails' refused: it ", why, "; sending ours");
      writePlayerData(false);
      return;
    }
    if (dataWrites_ > 0) return;  // a newer record is on its way
    // Counts changed locally and never confirmed (a write failed, the last run ended
    // first): the backend's copy is older than ours.
    if (dataDirty_ || ItemsAhead()) {
      writePlayerData(false);  // ours changed while the backend was away
      return;
    }
    if (StoreBackendItemCounts(d.currentUndoCount, d.currentShuffleCount, d.currentHintCount,
                               d.currentSkipLevelCount))
      playerDetails = d;
  });
}

void PlayfabManager::UpdatePlayerData() { writePlayerData(false); }

void PlayfabManager::SendPlayerDataInit() { writePlayerData(true); }

void PlayfabManager::writePlayerData(bool init) {
  using HT = Config::ITEMHELP_TYPE;
  playerDetails.currentUndoCount = Config::GetCount_ItemHelp(HT::UNDO);
  playerDetails.currentHintCount = Config::GetCount_ItemHelp(HT::SUGGEST);
  playerDetails.currentShuffleCount = Config::GetCount_ItemHelp(HT::SHUFFLE);
  playerDetails.currentSkipLevelCount = Config::GetCount_ItemHelp(HT::SKIP);
  if (init) {
    playerDetails.allTimeUndoCount = playerDetails.currentUndoCount;
    playerDetails.allTimeHintCount = playerDetails.currentHintCount;
    playerDetails.allTimeShuffleCount = playerDetails.currentShuffleCount;
    playerDetails.allTimeSkipLevelCount = playerDetails.currentSkipLevelCount;
  }
  if (!IsClientLoggedIn()) {
    dataDirty_ = true;
    return;
  }
  dataDirty_ = false;
  ++dataWrites_;
  backend_->UpdateUserData({{kPlayerDetails, playerDetails.ToJson()}}, [this](const BackendResult<Done>& r) {
    --dataWrites_;
    if (!r.ok()) {
      OnError(r.error);
      dataDirty_ = true;
      scheduleResync();
      return;
    }
    bv::log::info("Success,Refreshing Player Data!");
    // Confirmed: unless newer counts are on their way, the backend holds ours.
    if (dataWrites_ == 0 && !dataDirty_) WriteItemsAhead(false);
    GetPlayerData();
  });
}

void PlayfabManager::AddAllTimeItemCount(Config::ITEMHELP_TYPE type, int amount) {
  if (amount <= 0) return;
  int* counter = nullptr;
  switch (type) {
    case Config::ITEMHELP_TYPE::UNDO:
      counter = &playerDetails.allTimeUndoCount;
      break;
    case Config::ITEMHELP_TYPE::SUGGEST:
      counter = &playerDetails.allTimeHintCount;
      break;
    case Config::ITEMHELP_TYPE::SHUFFLE:
      counter = &playerDetails.allTimeShuffleCount;
      break;
    case Config::ITEMHELP_TYPE::SKIP:
      counter = &playerDetails.allTimeSkipLevelCount;
      break;
  }
  if (counter) *counter = amount > INT_MAX - *counter ? INT_MAX : *counter + amount;
}

}  // namespace brightvale
