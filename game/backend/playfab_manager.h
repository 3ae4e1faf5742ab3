#pragma once
// The backend profile and remote configuration: logs the device in, reads the title
// data (tiers, star blockers, achievements, accepted versions), mirrors coins ("CN"),
// level ("LV") and stars ("SR") with the player state, and keeps the help-item record
// "playerDetails" in the player data. One long-lived component, PlayfabManager::Instance.
//
// Coins: CoinMirror (coin_mirror.h) keeps them in step; inUse is its transfer in flight.
//
// Level. Targets are remembered (the highest); one transfer at a time sends what the last
// read "LV" lacks, never before the first read (a level unknown as 0 would add the whole
// target). Backend levels are clamped to 1..MAX_LEVEL+1. The first read forces the local
// level (raised again to a target of this run that is higher); later reads only raise it.
// Stars. Results waiting to be sent are summed and sent one transfer at a time; a failed
// transfer's stars are dropped (they may have counted), UpdateStars keeps "SR" at least
// the sum of best results.
// Offline. A failed login is tried again with a growing wait, and loads that failed are
// asked again, so play offline syncs once the backend is back.
// Refusals. A login the backend refused for good is not tried again in the run. A
// currency whose changes the backend refused (the client's CurrencyFallback) keeps its
// local value as the truth: reads still fill playerCoins/playerLevel/playerStars, but
// nothing is pushed, a read overwrites nothing local, and a skip is taken locally.
// Title data. Each value is checked (title_records.h); a refused value is logged and the
// value in force (the bundled one, or an earlier answer) stays.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/core/component.h"
#include "game/backend/backend.h"
#include "game/backend/coin_mirror.h"
#include "game/backend/title_records.h"
#include "game/config/player_backend.h"

namespace brightvale {

// The login and the error handler every request shares.
class PlayfabInitializer : public bv::Component {
 public:
  // The device's unique identifier: the custom id of the login.
  const std::string& DeviceId() const { return deviceId_; }
  Backend* GetBackend() const { return backend_.get(); }
  bool IsClientLoggedIn() const { return backend_ && backend_->IsClientLoggedIn(); }

 protected:
  void SetUp(std::unique_ptr<Backend> backend, std::string deviceId);
  void Login();
  void OnError(const BackendError& error);
  virtual void OnLoginSuccess(const LoginInfo& info) = 0;
  virtual void OnLoginFailure() {}

  std::unique_ptr<Backend> backend_;
  std::string deviceId_;
  BackendError loginError_;  // the last login's
  bool loginRunning_ = false;
  bool loginStarted_ = false;
};

class PlayfabManager final : public PlayfabInitializer, public PlayerBackend {
 public:
  static inline PlayfabManager* Instance = nullptr;

  std::string playerId;
  std::string playerCountryCode;
  PlayerCountryTier playerTier = PlayerCountryTier::None;
  int playerCoins = 0;
  int playerLevel = 0;
  int playerStars = 0;
  PlayfabPlayerDetails playerDetails;
  std::vector<PlayfabBlocker> currentBlockers;
  PlayfabTierBlockers playfabBlocker;
  std::vector<PlayfabAchievementsData> currentAchievements;
  PlayfabTierAchievements playfabAchievements;
  std::string titleGameVersion;
  std::string titleOldGameVersion;
  PlayfabTiers playfabTiers;
  bool inUse = false;
  int isUpdateShow = 0;
  bool isInit = false;

  // This build's version string, compared with the accepted versions.
  std::string gameVersion;
  // The version check's outcome: true asks the update prompt to open, false removes the
  // checker for this run. Unset: logged only.
  std::function<void(bool openPrompt)> versionCheckHandler;
  // Raised after every level read (the menu refreshes its level text).
  bv::Event<> OnLevelRead;

  // Wiring, once, before the first frame (InstallBackend does it). The bundled title
  // data is in force until the backend's arrives.
  void SetUp(std::unique_ptr<Backend> backend, std::string deviceId, const StringMap& bundledTitleData);

  void Init();
  void GetTitleData();
  void GetVirtualCurrencies();
  void GetLevel();
  void GetStars();
  void GetPlayerData();
  void AddCoins(int amount) override;
  void SubstractCoins(int amount) override;
  void TargetLevel(int targetLevel);
  // As above; `accepted` runs in a later frame: true once the backend holds the level,
  // false when it could not be sent.
  void TargetLevel(int targetLevel, std::function<void(bool accepted)> accepted);
  void AddStars(int starsAmount) override;
  void UpdateStars();
  void UpdatePlayerData() override;
  void AddAllTimeItemCount(Config::ITEMHELP_TYPE type, int amount) override;
  void CoinsChanging() override;
  void LevelChanging(int level) override;
  void SendPlayerDataInit();
  void CheckVersion();

  // The achievement at `index` of the player's tier; null out of range (or before any
  // title data): such an achievement stays locked.
  const PlayfabAchievementsData* AchievementAt(size_t index) const;

  // Applies title data values as an answer would (without the version check); each
  // refused value is logged and leaves the one in force.
  void ApplyTitleData(const StringMap& data);

  // State of the coin mirror (tests, diagnostics).
  int64_t UnsentCoins() const { return coins_.Unsent(); }
  bool CoinsUncertain() const { return coins_.Uncertain(); }
  bool CoinsSettled() const { return coins_.Settled(); }
  // False once the backend refused changes of `code` for good: the local value is then
  // the truth, its balance is read but not pushed (CurrencyFallback).
  bool pushes(const char* code) const { return !backend_ || backend_->Currencies().Pushes(code); }

  std::unique_ptr<bv::Component> clone() const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnLoginSuccess(const LoginInfo& info) override;
  void OnLoginFailure() override;

 private:
  friend class CoinMirror;

  struct LevelWaiter {
    int target;
    std::function<void(bool)> accepted;
  };

  double now() const;
  void later(std::function<void()> job);
  void markLevelAhead();
  void pushLevel();
  void applyLevelBalance(int balance);
  void settleLevelWaiters(bool ok, std::vector<LevelWaiter>& batch);
  void acceptLevelsLocally(std::vector<LevelWaiter>& batch);
  void pushStars();
  void sendStars(int amount);
  void writePlayerData(bool init);
  void scheduleResync();
  // One currency balance from the inventory; errors and a missing balance are handled here.
  void readBalance(const char* code, std::function<void(int balance)> use);
  void resync();
  void recomputeLevelWanted();
  void readStoredMarkers();

  std::vector<std::function<void()>> deferred_;

  CoinMirror coins_{*this};
  int storedLevelAhead_ = -1;

  int levelWanted_ = 0;
  int levelWantedSure_ = 0;  // from calls without a callback: kept through failures
  bool levelInFlight_ = false;
  bool levelUncertain_ = false;
  std::vector<LevelWaiter> levelWaiters_;

  int64_t starsUnsent_ = 0;
  bool starsInFlight_ = false;
  bool starsLoaded_ = false;

  bool titleLoaded_ = false;
  bool dataLoaded_ = false;
  bool dataDirty_ = false;
  int dataWrites_ = 0;

  bool loginFailed_ = false;
  bool loginRefused_ = false;  // for good: not tried again in this run
  double loginRetryAt_ = 0;
  double loginDelay_ = 0;
  double resyncAt_ = -1;
  double resyncDelay_ = 0;
  PlayerBackend* previousBackend_ = nullptr;
};

}  // namespace brightvale
