// Config's persistent player state: every key with its format and default, the mirrors,
// the change events and the operations with their rules.
//
// Storage: each operation writes through the attached preference store at once (one
// durable commit per write). Reads go to the store's memory copy, so they are cheap.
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
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "game/config/config.h"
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
  static const bv::PrefStore* reportedFor = nullptr;
  static std::set<std::string> keys;
  if (reportedFor != store()) {
    keys.clear();
    reportedFor = store();
  }
  return keys;
}

void reportBad(const std::string& key, const std::string& why, const std::string& fallback) {
  if (reported().insert(key).second) bv::log::warn("Config: stored '", key, "' ", why, "; using ", fallback);
}

void unsaved(const char* key) {
  static bool told = false;
  if (!told) bv::log::warn("Config: no player state attached; '", key, "' and later changes are not saved");
  told = true;
}

int readInt(const IntKey& k) {
  const bv::PrefStore* s = store();
  const bv::PrefValue* v = s ? s->find(k.key) : nullptr;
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
  if (bv::PrefStore* s = store())
    s->setInt(k.key, v);  // a failed save is logged by the store; the mirror goes on
  else
    unsaved(k.key);
  return static_cast<int>(v);
}

void writeText(const char* key, const std::string& value) {
  reported().erase(key);
  if (bv::PrefStore* s = store())
    s->setString(key, value);
  else
    unsaved(key);
}

// An option switch: the mirror and the stored flag together.
void writeFlag(const IntKey& k, bool& mirror, bool b) {
  mirror = b;
  writeInt(k, b ? 1 : 0);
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

// "<level>_<stars>" with level >= 1 and stars 0..3.
bool parseLevelStar(std::string_view s, int& level, int& stars) {
  const size_t us = s.find('_');
  if (us == std::string_view::npos) return false;
  int64_t l = 0, st = 0;
  if (!parseInt(s.substr(0, us), l) || !parseInt(s.substr(us + 1), st)) return false;
  if (s[0] == '-' || s[0] == '+' || l < 1 || l > INT_MAX || st < 0 || st > kMaxStars) return false;
  level = static_cast<int>(l);
  stars = static_cast<int>(st);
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

// --- coins and items

int Config::GetCoin() { return readInt(kCoin); }

void Config::SetCoin(int coinValue, bool isPlayfab) {
  const int64_t value = std::max(coinValue, 0);
  if (!isPlayfab) {
    const int64_t old = GetCoin();
    if (PlayerBackend* b = backend()) {
      if (value > old) b->AddCoins(saturate(value - old));
      if (value < old) b->SubstractCoins(saturate(old - value));
    }
  }
  currCoin = writeInt(kCoin, coinValue);
  OnChangeCoin(currCoin);
}

int Config::GetCount_ItemHelp(ITEMHELP_TYPE type) { return readInt(itemKey(type)); }

void Config::SetCount_ItemHelp(ITEMHELP_TYPE type, int count) {
  const int old = GetCount_ItemHelp(type);
  const int stored = writeInt(itemKey(type), count);
  PlayerBackend* b = backend();
  if (!b) return;
  if (stored > old) b->AddAllTimeItemCount(type, stored - old);
  b->UpdatePlayerData();
}

void Config::BuySucces_ItemShop(const ConfigItemShopData& itemShopData) {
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
}

// --- settings

void Config::SetSound(bool b) {
  isSound = b;
  writeInt(kSound, b ? 1 : 0);
}

void Config::SetMusic(bool b) {
  isMusic = b;
  writeInt(kMusic, b ? 1 : 0);
}

void Config::GetSound() { isSound = readInt(kSound) == 1; }

void Config::GetMusic() { isMusic = readInt(kMusic) == 1; }

void Config::SetRate() { writeInt(kRate, 1); }

// --- options

void Config::GetOptions() {
  soundVolume = readInt(kSoundVolume);
  musicVolume = readInt(kMusicVolume);
  isFreeTileHighlight = readInt(kFreeTileHighlight) == 1;
  textSize = static_cast<TEXT_SIZE_TYPE>(readInt(kTextSize));
  isReducedMotion = readInt(kReducedMotion) == 1;
  isHighContrast = readInt(kHighContrast) == 1;
}

void Config::SetSoundVolume(int percent) { soundVolume = writeInt(kSoundVolume, percent); }

void Config::SetMusicVolume(int percent) { musicVolume = writeInt(kMusicVolume, percent); }

void Config::SetFreeTileHighlight(bool b) { writeFlag(kFreeTileHighlight, isFreeTileHighlight, b); }

void Config::SetTextSize(TEXT_SIZE_TYPE size) {
  textSize = static_cast<TEXT_SIZE_TYPE>(writeInt(kTextSize, static_cast<int>(size)));
}

void Config::SetReducedMotion(bool b) { writeFlag(kReducedMotion, isReducedMotion, b); }

void Config::SetHighContrast(bool b) { writeFlag(kHighContrast, isHighContrast, b); }

bool Config::GetRate() { return readInt(kRate) == 1; }

// --- progress

void Config::GetCurrLevel() { currLevel = readInt(kLevel); }

void Config::SetCurrLevel(int level, bool isPlayfab) {
  if (currLevel < level) currLevel = writeInt(kLevel, level);
  // The backend is the authority: its value may also lower the level.
  if (isPlayfab) currLevel = writeInt(kLevel, level);
}

void Config::GetLevelStar() {
  currDic_LevelStars.clear();
  levelOrder().clear();
  const bv::PrefStore* s = store();
  const bv::PrefValue* v = s ? s->find(LEVEL_STAR) : nullptr;
  if (!v) return;
  const auto* text = std::get_if<std::string>(v);
  if (!text) {
    reportBad(LEVEL_STAR, "holds a number where a JSON array belongs", "no results");
    return;
  }
  std::vector<std::string> items;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  bool damaged = false;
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
    if (!parseLevelStar(item, level, stars)) {
      damaged = true;
      continue;
    }
    auto [it, added] = currDic_LevelStars.try_emplace(level, stars);
    if (added)
      levelOrder().push_back(level);
    else if (it->second != stars)
      damaged = true, it->second = std::max(it->second, stars);
  }
  if (damaged)
    reportBad(LEVEL_STAR, "is not a clean JSON array of level_stars texts",
              "the " + std::to_string(currDic_LevelStars.size()) + " readable results");
}

void Config::SetLevelStar(int level, int star) {
  if (level < 1 || star < 0 || star > kMaxStars) {
    bv::log::warn("Config: ignoring ", star, " stars for level ", level);
    return;
  }
  auto it = currDic_LevelStars.find(level);
  if (it == currDic_LevelStars.end()) {
    currDic_LevelStars.emplace(level, star);
    levelOrder().push_back(level);
    bv::log::info("added stars ", star);
  } else if (it->second < star) {
    it->second = star;
    bv::log::info("old stars ", star);
  }
  if (PlayerBackend* b = backend()) b->AddStars(star);
  const std::string json = levelStarJson();
  bv::log::debug(json);
  writeText(LEVEL_STAR, json);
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

void Config::SetChestCountStar(int n) { writeInt(kChest, std::min(n, CHEST_STAR_MAX)); }

int Config::GetChestCountStar() { return readInt(kChest); }

// --- tutorials

void Config::SetTut_1_Finished() { writeInt(kTut[0], 1); }
void Config::SetTut_2_Finished() { writeInt(kTut[1], 1); }
void Config::SetTut_3_Finished() { writeInt(kTut[2], 1); }
void Config::SetTut_4_Finished() { writeInt(kTut[3], 1); }
bool Config::GetTut_1_Finished() { return readInt(kTut[0]) == 1; }
bool Config::GetTut_2_Finished() { return readInt(kTut[1]) == 1; }
bool Config::GetTut_3_Finished() { return readInt(kTut[2]) == 1; }
bool Config::GetTut_4_Finished() { return readInt(kTut[3]) == 1; }
bool Config::CheckTutorial_1() { return levelInPlay == 1 && !GetTut_1_Finished(); }
bool Config::CheckTutorial_2() { return levelInPlay == 2 && !GetTut_2_Finished(); }
bool Config::CheckTutorial_3() { return levelInPlay == 3 && !GetTut_3_Finished(); }
bool Config::CheckTutorial_4() { return levelInPlay == 4 && !GetTut_4_Finished(); }

void Config::SetTut_Finished(TUT tut) { writeInt(flag(std::string(Name(tut)).c_str(), 0), 1); }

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

std::string Config::FormatTime(int64_t time) {
  // A countdown that overshot shows zero rather than a garbled "-1:-5:-3".
  const int64_t t = std::max<int64_t>(time, 0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(t / 3600),
                static_cast<long long>(t % 3600 / 60), static_cast<long long>(t % 60));
  return buf;
}

void Config::SetSpin_LastTime() {
  writeText(SPIN_LASTTIME, std::to_string(GetTimeStamp()));
  OnChangeSpin_LastTime();
}

int64_t Config::GetSpinLastTime() {
  const bv::PrefStore* s = store();
  const bv::PrefValue* v = s ? s->find(SPIN_LASTTIME) : nullptr;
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

void Config::SetDaily_FreeCoin() { writeInt(kDailyFreeCoin, GetCurrDayTime()); }
int Config::GetDaily_FreeCoin() { return readInt(kDailyFreeCoin); }
bool Config::CheckDaily_FreeCoin() { return GetDaily_FreeCoin() < GetCurrDayTime(); }

void Config::SetDaily_VideoCoin() { writeInt(kDailyVideoCoin, GetCurrDayTime()); }
int Config::GetDaily_VideoCoin() { return readInt(kDailyVideoCoin); }
bool Config::CheckDaily_VideoCoin() { return GetDaily_VideoCoin() < GetCurrDayTime(); }

int Config::GetDaily_VideoCoin_Count() { return readInt(kDailyVideoCoinCount); }
void Config::SetDaily_VideoCoin_Count(int n) { writeInt(kDailyVideoCoinCount, n); }
void Config::SetDaily_VideoCoin_AddCount() {
  const int left = GetDaily_VideoCoin_Count();
  if (left > 0) writeInt(kDailyVideoCoinCount, left - 1);
}

void Config::SetDaily_FreeRevive() { writeInt(kDailyFreeRevive, GetCurrDayTime()); }
int Config::GetDaily_FreeRevive() { return readInt(kDailyFreeRevive); }
bool Config::CheckDaily_FreeRevive() { return true; }

}  // namespace brightvale
