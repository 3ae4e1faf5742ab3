// Config's persistent player state: every key with its format and default, the mirrors,
// the change events and the operations with their rules.
//
// Storage: each operation is a player action (player_action.h): its writes are staged and
// committed together, and its mirrors, events and backend hand-offs move only once the
// commit succeeded; inside a larger action it joins that one. Reads see the staged values
// first, then the store's memory copy, so they are cheap.
// Validation: every read checks the stored value against its key's format and range; a
// bad value is logged once with its key and reads as the key's default, leaving other
// keys alone. Writes clamp counts into their range (a negative count is never stored),
// so what is written always reads back as written. Arithmetic on stored counts
// saturates instead of overflowing.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "game/config/config.h"
#include "game/config/player_action.h"
#include "game/config/player_state.h"

namespace brightvale {
namespace {

struct IntKey {
  const char* key;
  int fallback;
  int min;
  int max;
};

// Flags accept any integer: a read treats exactly 1 as true.
constexpr IntKey flag(const char* key, int fallback) { return {key, fallback, INT_MIN, INT_MAX}; }
constexpr IntKey count(const char* key, int fallback) { return {key, fallback, 0, INT_MAX}; }

constexpr IntKey kCoin = count(Config::COIN, 100);
constexpr IntKey kItems[] = {count("UNDO", 3), count("SUGGEST", 4), count("SHUFFLE", 4), count("SKIP", 3)};
constexpr IntKey kSound = flag(Config::SOUND, 1);
constexpr IntKey kMusic = flag(Config::MUSIC, 1);
constexpr IntKey kChest = count(Config::CHEST_STAR, 0);
constexpr IntKey kLevel = {Config::CURR_LEVEL, 1, 1, INT_MAX};
constexpr IntKey kTut[] = {flag(Config::TUT_1, 0), flag(Config::TUT_2, 1), flag(Config::TUT_3, 0),
                           flag(Config::TUT_4, 0)};
constexpr IntKey kRate = flag(Config::RATE, 0);
constexpr IntKey kDailyFreeCoin = count(Config::DAILY_FREECOIN, 0);
constexpr IntKey kDailyVideoCoin = count(Config::DAILY_VIDEOCOIN, 0);
constexpr IntKey kDailyVideoCoinCount = count(Config::DAILY_VIDEOCOIN_COUNT, Config::DAILY_VIDEOCOIN_MAX);
constexpr IntKey kDailyFreeRevive = count(Config::DAILY_FREEREVIVE, 0);
constexpr IntKey kSoundVolume = {Config::SOUND_VOLUME, 100, 0, 100};
constexpr IntKey kMusicVolume = {Config::MUSIC_VOLUME, 100, 0, 100};
constexpr IntKey kFreeTileHighlight = flag(Config::FREE_TILE_HIGHLIGHT, 0);
constexpr IntKey kTextSize = {Config::TEXT_SIZE, 0, 0, 1};
constexpr IntKey kReducedMotion = flag(Config::REDUCED_MOTION, 0);
constexpr IntKey kHighContrast = flag(Config::HIGH_CONTRAST, 0);

constexpr int kMaxStars = 3;
// 2020-01-01 00:00:00 UTC, the origin of the game's time stamps.
constexpr std::chrono::sys_seconds kStampEpoch{std::chrono::sys_days{std::chrono::year{2020} / 1 / 1}};

const IntKey& itemKey(Config::ITEMHELP_TYPE t) {
  const auto i = static_cast<size_t>(t);
  return kItems[i < std::size(kItems) ? i : 0];
}

bv::PrefStore* store() { return attachedPlayerState().store; }

PlayerBackend* backend() { return attachedPlayerState().backend; }

const PlayerClock& clock() {
  static const SystemPlayerClock system;
  const PlayerClock* c = attachedPlayerState().clock;
  return c ? *c : system;
}

// Keys already reported as bad, so a value read every frame is logged once. A write of
// the key re-arms its report; another store starts afresh.
std::set<std::string>& reported() {
  static unsigned reportedFor = 0;
  static std::set<std::string> keys;
  if (reportedFor != playerStateGeneration()) {
    keys.clear();
    reportedFor = playerStateGeneration();
  }
  return keys;
}

void reportBad(const std::string& key, const std::string& why, const std::string& fallback) {
  if (reported().insert(key).second) bv::log::warn("Config: stored '", key, "' ", why, "; using ", fallback);
}

// The action being staged: its changes, the values reads must see, the mirrors as they
// were before it and what runs once it is stored.
struct ActionState {
  int depth = 0;
  std::vector<bv::PrefChange> changes;
  bv::PrefStore::Map staged;
  std::vector<std::function<void()>> after;
};

ActionState& pending() {
  static ActionState a;
  return a;
}

std::vector<int>& levelOrder();

struct Mirrors {
  int coin = Config::currCoin;
  bool sound = Config::isSound;
  bool music = Config::isMusic;
  int level = Config::currLevel;
  std::map<int, int> stars = Config::currDic_LevelStars;
  std::vector<int> order = levelOrder();

  void restore() const {
    Config::currCoin = coin;
    Config::isSound = sound;
    Config::isMusic = music;
    Config::currLevel = level;
    Config::currDic_LevelStars = stars;
    levelOrder() = order;
  }
};

const bv::PrefValue* lookup(std::string_view key) {
  const ActionState& a = pending();
  if (const auto it = a.staged.find(key); it != a.staged.end()) return &it->second;
  const bv::PrefStore* s = store();
  return s ? s->find(key) : nullptr;
}

void stage(const char* key, bv::PrefValue value) {
  ActionState& a = pending();
  a.staged.insert_or_assign(key, value);
  a.changes.push_back({key, std::move(value)});
}

void unsaved(const char* key) {
  static bool told = false;
  if (!told) bv::log::warn("Config: no player state attached; '", key, "' and later changes are not saved");
  told = true;
}

int readInt(const IntKey& k) {
  const bv::PrefValue* v = lookup(k.key);
  if (!v) return k.fallback;
  if (const auto* i = std::get_if<int64_t>(v)) {
    if (*i >= k.min && *i <= k.max) return static_cast<int>(*i);
    reportBad(
        k.key,
        "holds " + std::to_string(*i) + ", outside " + std::to_string(k.min) + ".." + std::to_string(k.max),
        std::to_string(k.fallback));
  } else {
    reportBad(k.key, "holds text where a number belongs", std::to_string(k.fallback));
  }
  return k.fallback;
}

int writeInt(const IntKey& k, int64_t value) {
  const int64_t v = std::clamp<int64_t>(value, k.min, k.max);
  if (v != value) bv::log::warn("Config: '", k.key, "' cannot hold ", value, "; saving ", v);
  reported().erase(k.key);
  if (store())
    stage(k.key, bv::PrefValue(v));
  else
    unsaved(k.key);
  return static_cast<int>(v);
}

void writeText(const char* key, const std::string& value) {
  reported().erase(key);
  if (store())
    stage(key, bv::PrefValue(value));
  else
    unsaved(key);
}

// Each Config write runs as an action of its own, or joins the one in progress.
void act(const char* name, const std::function<void()>& body) { RunPlayerAction(name, body); }

// An option switch: the mirror and the stored flag together, as one action.
void writeFlag(const char* name, const IntKey& k, bool& mirror, bool b) {
  act(name, [&] {
    mirror = b;
    writeInt(k, b ? 1 : 0);
  });
}

int saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool parseInt(std::string_view text, int64_t& out) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

// "levelStar" keeps the levels in the order they first got a result; the map mirror is
// sorted, so the order is kept beside it.
std::vector<int>& levelOrder() {
  static std::vector<int> order;
  return order;
}

// "<level>_<stars>" with level >= 1 and stars >= 0; more than 3 stars (never written by the
// game) reads as 3 and sets `clamped`.
bool parseLevelStar(std::string_view s, int& level, int& stars, bool& clamped) {
  const size_t us = s.find('_');
  if (us == std::string_view::npos) return false;
  int64_t l = 0, st = 0;
  if (!parseInt(s.substr(0, us), l) || !parseInt(s.substr(us + 1), st)) return false;
  if (s[0] == '-' || s[0] == '+' || l < 1 || l > INT_MAX || st < 0) return false;
  level = static_cast<int>(l);
  clamped = st > kMaxStars;
  stars = static_cast<int>(std::min<int64_t>(st, kMaxStars));
  return true;
}

// Unreadable JSON (a cut-off text, say) still holds the quoted entries before the damage.
std::vector<std::string> scanQuoted(const std::string& text) {
  std::vector<std::string> out;
  for (size_t open = text.find('"'); open != std::string::npos;) {
    const size_t close = text.find('"', open + 1);
    if (close == std::string::npos) break;
    out.push_back(text.substr(open + 1, close - open - 1));
    open = text.find('"', close + 1);
  }
  return out;
}

std::string levelStarJson() {
  nlohmann::json arr = nlohmann::json::array();
  std::set<int> written;
  auto add = [&](int level, int stars) {
    if (written.insert(level).second) arr.push_back(std::to_string(level) + "_" + std::to_string(stars));
  };
  for (int level : levelOrder())
    if (auto it = Config::currDic_LevelStars.find(level); it != Config::currDic_LevelStars.end())
      add(level, it->second);
  for (const auto& [level, stars] : Config::currDic_LevelStars) add(level, stars);  // set behind our back
  return arr.dump();
}

}  // namespace

// --- actions

bool InPlayerAction() { return pending().depth > 0; }

bv::Event<const PlayerSaveFailure&>& OnPlayerSaveFailed() {
  static bv::Event<const PlayerSaveFailure&> event;
  return event;
}

void AfterPlayerCommit(std::function<void()> fn) {
  if (InPlayerAction())
    pending().after.push_back(std::move(fn));
  else
    fn();
}

bool RunPlayerAction(std::string_view action, const std::function<void()>& body) {
  ActionState& a = pending();
  if (a.depth > 0) {
    // Joins the outer action, whose commit decides; an exception unwinds through it.
    ++a.depth;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{a.depth};
    body();
    return true;
  }
  const Mirrors before;
  a = {};
  a.depth = 1;
  try {
    body();
  } catch (...) {
    before.restore();
    a = {};
    throw;
  }
  ActionState done = std::move(a);
  a = {};
  bv::PrefStore* s = store();
  const bv::CommitResult r = s ? s->commit(done.changes) : bv::CommitResult{};
  if (!r.ok()) {
    before.restore();
    PlayerSaveFailure f{std::string(action), {}, r};
    for (const auto& [key, value] : done.staged) f.keys += (f.keys.empty() ? "" : ", ") + key;
    bv::log::error("Config: ", f.action, " not saved (", f.keys, "): ", r.message,
                   r.diskFull()   ? "; no space left in the data folder"
                   : r.readOnly() ? "; the save is read-only"
                                  : "");
    OnPlayerSaveFailed().raise(f);
    return false;
  }
  for (const auto& fn : done.after) fn();
  return true;
}

bool WritePlayerValue(std::string_view key, bv::PrefValue value) {
  if (!store()) return false;
  const std::string name(key);
  return RunPlayerAction(name, [&] { stage(name.c_str(), std::move(value)); });
}

const bv::PrefValue* ReadPlayerValue(std::string_view key) { return lookup(key); }

// --- coins and items

int Config::GetCoin() { return readInt(kCoin); }

void Config::SetCoin(int coinValue, bool isPlayfab) {
  act("SetCoin", [&] {
    const int64_t value = std::max(coinValue, 0);
    // The change is measured against memory, which holds what was last stored: a stored
    // value left behind by a failed write would count the same spending again.
    const int64_t old = currCoin;
    if (PlayerBackend* b = backend(); b && !isPlayfab && value != old) b->CoinsChanging();
    currCoin = writeInt(kCoin, coinValue);
    const int now = currCoin;
    AfterPlayerCommit([value, old, isPlayfab] {
      PlayerBackend* b = isPlayfab ? nullptr : backend();
      if (b && value > old) b->AddCoins(saturate(value - old));
      if (b && value < old) b->SubstractCoins(saturate(old - value));
    });
    AfterPlayerCommit([now] { OnChangeCoin(now); });
  });
}

int Config::GetCount_ItemHelp(ITEMHELP_TYPE type) { return readInt(itemKey(type)); }

void Config::SetCount_ItemHelp(ITEMHELP_TYPE type, int count) {
  act("SetCount_ItemHelp", [&] {
    const int old = GetCount_ItemHelp(type);
    if (PlayerBackend* b = backend(); b && std::clamp(count, 0, INT_MAX) != old) b->ItemsChanging();
    const int stored = writeInt(itemKey(type), count);
    AfterPlayerCommit([type, old, stored] {
      PlayerBackend* b = backend();
      if (!b) return;
      if (stored > old) b->AddAllTimeItemCount(type, stored - old);
      b->UpdatePlayerData();
    });
  });
}

void Config::BuySucces_ItemShop(const ConfigItemShopData& itemShopData) {
  act("BuySucces_ItemShop", [&] {
    if (itemShopData.shopItemType == SHOPITEM::COIN) {
      SetCoin(saturate(int64_t{currCoin} + itemShopData.countItem), false);
      return;
    }
    ITEMHELP_TYPE help{};
    if (!ToItemHelp(itemShopData.shopItemType, help)) {
      bv::log::warn("Config: shop item ", static_cast<int>(itemShopData.shopItemType), " grants nothing");
      return;
    }
    SetCount_ItemHelp(help, saturate(int64_t{GetCount_ItemHelp(help)} + itemShopData.countItem));
  });
}

// --- settings

void Config::SetSound(bool b) {
  act("SetSound", [&] {
    isSound = b;
    writeInt(kSound, b ? 1 : 0);
  });
}

void Config::SetMusic(bool b) {
  act("SetMusic", [&] {
    isMusic = b;
    writeInt(kMusic, b ? 1 : 0);
  });
}

void Config::GetSound() { isSound = readInt(kSound) == 1; }

void Config::GetMusic() { isMusic = readInt(kMusic) == 1; }

void Config::SetRate() {
  act("SetRate", [] { writeInt(kRate, 1); });
}

// --- options

void Config::GetOptions() {
  soundVolume = readInt(kSoundVolume);
  musicVolume = readInt(kMusicVolume);
  isFreeTileHighlight = readInt(kFreeTileHighlight) == 1;
  textSize = static_cast<TEXT_SIZE_TYPE>(readInt(kTextSize));
  isReducedMotion = readInt(kReducedMotion) == 1;
  isHighContrast = readInt(kHighContrast) == 1;
}

void Config::SetSoundVolume(int percent) {
  act("SetSoundVolume", [&] { soundVolume = writeInt(kSoundVolume, percent); });
}

void Config::SetMusicVolume(int percent) {
  act("SetMusicVolume", [&] { musicVolume = writeInt(kMusicVolume, percent); });
}

void Config::SetFreeTileHighlight(bool b) {
  writeFlag("SetFreeTileHighlight", kFreeTileHighlight, isFreeTileHighlight, b);
}

void Config::SetTextSize(TEXT_SIZE_TYPE size) {
  act("SetTextSize",
      [&] { textSize = static_cast<TEXT_SIZE_TYPE>(writeInt(kTextSize, static_cast<int>(size))); });
}

void Config::SetReducedMotion(bool b) { writeFlag("SetReducedMotion", kReducedMotion, isReducedMotion, b); }

void Config::SetHighContrast(bool b) { writeFlag("SetHighContrast", kHighContrast, isHighContrast, b); }

bool Config::GetRate() { return readInt(kRate) == 1; }

// --- progress

void Config::GetCurrLevel() { currLevel = readInt(kLevel); }

void Config::SetCurrLevel(int level, bool isPlayfab) {
  act("SetCurrLevel", [&] {
    if (currLevel < level) {
      if (PlayerBackend* b = backend(); b && !isPlayfab) b->LevelChanging(level);
      currLevel = writeInt(kLevel, level);
    }
    // The backend is the authority: its value may also lower the level.
    if (isPlayfab) currLevel = writeInt(kLevel, level);
  });
}

void Config::GetLevelStar() {
  currDic_LevelStars.clear();
  levelOrder().clear();
  const bv::PrefValue* v = lookup(LEVEL_STAR);
  if (!v) return;
  const auto* text = std::get_if<std::string>(v);
  if (!text) {
    reportBad(LEVEL_STAR, "holds a number where a JSON array belongs", "no results");
    return;
  }
  std::vector<std::string> items;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  bool damaged = false;
  int clamped = 0;
  if (doc.is_array()) {
    for (const auto& e : doc) {
      if (e.is_string())
        items.push_back(e.get<std::string>());
      else
        damaged = true;
    }
  } else {
    items = scanQuoted(*text);
    damaged = true;
  }
  for (const std::string& item : items) {
    int level = 0, stars = 0;
    bool over = false;
    if (!parseLevelStar(item, level, stars, over)) {
      damaged = true;
      continue;
    }
    clamped += over ? 1 : 0;
    auto [it, added] = currDic_LevelStars.try_emplace(level, stars);
    if (added)
      levelOrder().push_back(level);
    else if (it->second != stars)
      damaged = true, it->second = std::max(it->second, stars);
  }
  if (damaged)
    reportBad(LEVEL_STAR, "is not a clean JSON array of level_stars texts",
              "the " + std::to_string(currDic_LevelStars.size()) + " readable results");
  else if (clamped)
    reportBad(LEVEL_STAR, "holds " + std::to_string(clamped) + " results above 3 stars", "3 stars for them");
}

void Config::SetLevelStar(int level, int star) {
  if (level < 1 || star < 0 || star > kMaxStars) {
    bv::log::warn("Config: ignoring ", star, " stars for level ", level);
    return;
  }
  act("SetLevelStar", [&] {
    auto it = currDic_LevelStars.find(level);
    if (it == currDic_LevelStars.end()) {
      currDic_LevelStars.emplace(level, star);
      levelOrder().push_back(level);
      bv::log::info("added stars ", star);
    } else if (it->second < star) {
      it->second = star;
      bv::log::info("old stars ", star);
    }
    AfterPlayerCommit([star] {
      if (PlayerBackend* b = backend()) b->AddStars(star);
    });
    const std::string json = levelStarJson();
    bv::log::debug(json);
    writeText(LEVEL_STAR, json);
  });
}

int Config::LevelStar(int level) {
  const auto it = currDic_LevelStars.find(level);
  return it == currDic_LevelStars.end() ? 0 : it->second;
}

int Config::GetCountStars() {
  int64_t sum = 0;
  for (const auto& [level, stars] : currDic_LevelStars) sum += stars;
  return saturate(sum);
}

void Config::SetStars(int starsAmount) {
  if (OnChangeStars.hasSubscribers()) OnChangeStars(starsAmount);
}

void Config::SetChestCountStar(int n) {
  act("SetChestCountStar", [&] { writeInt(kChest, std::min(n, CHEST_STAR_MAX)); });
}

int Config::GetChestCountStar() { return readInt(kChest); }

// --- tutorials

void Config::SetTut_1_Finished() {
  act("SetTut_1_Finished", [] { writeInt(kTut[0], 1); });
}
void Config::SetTut_2_Finished() {
  act("SetTut_2_Finished", [] { writeInt(kTut[1], 1); });
}
void Config::SetTut_3_Finished() {
  act("SetTut_3_Finished", [] { writeInt(kTut[2], 1); });
}
void Config::SetTut_4_Finished() {
  act("SetTut_4_Finished", [] { writeInt(kTut[3], 1); });
}
bool Config::GetTut_1_Finished() { return readInt(kTut[0]) == 1; }
bool Config::GetTut_2_Finished() { return readInt(kTut[1]) == 1; }
bool Config::GetTut_3_Finished() { return readInt(kTut[2]) == 1; }
bool Config::GetTut_4_Finished() { return readInt(kTut[3]) == 1; }
bool Config::CheckTutorial_1() { return levelInPlay == 1 && !GetTut_1_Finished(); }
bool Config::CheckTutorial_2() { return levelInPlay == 2 && !GetTut_2_Finished(); }
bool Config::CheckTutorial_3() { return levelInPlay == 3 && !GetTut_3_Finished(); }
bool Config::CheckTutorial_4() { return levelInPlay == 4 && !GetTut_4_Finished(); }

void Config::SetTut_Finished(TUT tut) {
  act("SetTut_Finished", [&] {
    const std::string key(Name(tut));
    writeInt(flag(key.c_str(), 0), 1);
  });
}

bool Config::GetTut_Finished(TUT tut) {
  const std::string key(Name(tut));
  return readInt(flag(key.c_str(), 0)) == 1;
}

// --- time and daily limits

int64_t Config::GetTimeStamp() {
  // duration_cast truncates toward zero, as the stamp is defined.
  return std::chrono::duration_cast<std::chrono::seconds>(clock().Now() - kStampEpoch).count();
}

int Config::GetCurrDayTime() { return LocalDayNumber(clock(), clock().Now()); }

int64_t Config::GetSecondsToNextDay() {
  const PlayerClock& c = clock();
  const auto now = c.Now();
  const int64_t local = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() +
                        c.UtcOffset(now).count();
  constexpr int64_t kDay = 86400;
  return kDay - ((local % kDay) + kDay) % kDay;
}

std::string Config::FormatTime(int64_t time) {
  // A countdown that overshot shows zero rather than a garbled "-1:-5:-3".
  const int64_t t = std::max<int64_t>(time, 0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(t / 3600),
                static_cast<long long>(t % 3600 / 60), static_cast<long long>(t % 60));
  return buf;
}

void Config::SetSpin_LastTime() {
  act("SetSpin_LastTime", [] {
    writeText(SPIN_LASTTIME, std::to_string(GetTimeStamp()));
    AfterPlayerCommit([] { OnChangeSpin_LastTime(); });
  });
}

int64_t Config::GetSpinLastTime() {
  const bv::PrefValue* v = lookup(SPIN_LASTTIME);
  if (!v) return 0;
  int64_t stamp = 0;
  if (const auto* text = std::get_if<std::string>(v); text && parseInt(*text, stamp)) return stamp;
  reportBad(SPIN_LASTTIME, "is not a decimal time stamp", "0");
  return 0;
}

bool Config::CheckSpinAvaiable() {
  // stored + TIME_SPIN < now, arranged so a huge stored value cannot overflow.
  return GetSpinLastTime() < GetTimeStamp() - TIME_SPIN;
}

void Config::SetDaily_FreeCoin() {
  act("SetDaily_FreeCoin", [] { writeInt(kDailyFreeCoin, GetCurrDayTime()); });
}
int Config::GetDaily_FreeCoin() { return readInt(kDailyFreeCoin); }
bool Config::CheckDaily_FreeCoin() { return GetDaily_FreeCoin() < GetCurrDayTime(); }

void Config::SetDaily_VideoCoin() {
  act("SetDaily_VideoCoin", [] { writeInt(kDailyVideoCoin, GetCurrDayTime()); });
}
int Config::GetDaily_VideoCoin() { return readInt(kDailyVideoCoin); }
bool Config::CheckDaily_VideoCoin() { return GetDaily_VideoCoin() < GetCurrDayTime(); }

int Config::GetDaily_VideoCoin_Count() { return readInt(kDailyVideoCoinCount); }
void Config::SetDaily_VideoCoin_Count(int n) {
  act("SetDaily_VideoCoin_Count", [&] { writeInt(kDailyVideoCoinCount, n); });
}
void Config::SetDaily_VideoCoin_AddCount() {
  act("SetDaily_VideoCoin_AddCount", [] {
    const int left = GetDaily_VideoCoin_Count();
    if (left > 0) writeInt(kDailyVideoCoinCount, left - 1);
  });
}

void Config::SetDaily_FreeRevive() {
  act("SetDaily_FreeRevive", [] { writeInt(kDailyFreeRevive, GetCurrDayTime()); });
}
int Config::GetDaily_FreeRevive() { return readInt(kDailyFreeRevive); }
bool Config::CheckDaily_FreeRevive() { return true; }

}  // namespace brightvale
