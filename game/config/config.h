#pragma once
// The game's shared vocabulary: enumerations, tuning constants, process-wide flags and
// counters that outlive a scene, and (config_player_state.*) the persistent player
// state over the preference store. Everything is static: every screen reads it directly.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"

namespace brightvale {

struct ConfigItemShopData;

class Config {
 public:
  Config() = delete;

  // --- enumerations (names and values are stored data: never renumber)
  enum class ITEM_TYPE : int32_t {
    ITEM_1 = 1,
    ITEM_2,
    ITEM_3,
    ITEM_4,
    ITEM_5,
    ITEM_6,
    ITEM_7,
    ITEM_8,
    ITEM_9,
    ITEM_10,
    ITEM_11,
    ITEM_12,
    ITEM_13,
    ITEM_14,
    ITEM_15,
    ITEM_16,
    ITEM_17,
    ITEM_18,
    ITEM_19,
    ITEM_20,
  };
  static constexpr int ITEM_TYPE_COUNT = 20;

  enum class ITEMTILE_STATE : int32_t {
    START = 0,
    START_TO_FLOOR = 1,
    FLOOR = 2,
    HOVER = 3,
    MOVE_TO_SLOT = 4,
    SLOT = 5
  };

  enum class GAME_STATE : int32_t {
    START = 0,
    PLAYING = 1,
    SHOP = 2,
    PAUSE = 3,
    END = 4,
    WIN = 5,
    LOSE = 6,
    REWARD = 7
  };

  enum class ITEMHELP_TYPE : int32_t { UNDO = 0, SUGGEST = 1, SHUFFLE = 2, SKIP = 3 };

  enum class SHOPITEM : int32_t { COIN = 0, UNDO = 1, SUGGEST = 2, SHUFFLE = 3 };

  enum class START_MOVE_TYPE : int32_t { TOP = 0, LEFT = 1, RIGHT = 2, BOTTOM = 3 };

  enum class THEME_TYPE : int32_t { fruits = 0, test = 1 };

  enum class COUNTDOWN_TIME_TYPE : int32_t { END = 0 };

  enum class TUT : int32_t { TUT_NEXTLEVEL_LEVEL1 = 0, TUT_TOUCHSPIN_LEVEL5 = 1 };

  // Member names as text (preference keys and resource paths).
  static std::string_view Name(ITEMHELP_TYPE t);
  static std::string_view Name(THEME_TYPE t);
  static std::string_view Name(TUT t);
  // SHOPITEM.UNDO..SHUFFLE are ITEMHELP_TYPE.UNDO..SHUFFLE shifted by one; COIN has no
  // help item and SKIP no shop item (false).
  static bool ToItemHelp(SHOPITEM s, ITEMHELP_TYPE& out);
  static bool ToShopItem(ITEMHELP_TYPE h, SHOPITEM& out);

  // --- constants
  static constexpr int MAX_LEVEL = 1000;
  static constexpr int TIME_SPIN = 86400;
  static constexpr int DAILY_VIDEOCOIN_MAX = 10;
  static constexpr int PRICE_COIN_REVIVE = 100;

  // Preference keys.
  static constexpr const char* COIN = "coin";
  static constexpr const char* SOUND = "sound";
  static constexpr const char* MUSIC = "music";
  static constexpr const char* SPIN_LASTTIME = "spin_lastTime";
  static constexpr const char* CHEST_STAR = "chest_countStar";
  static constexpr const char* LEVEL_STAR = "levelStar";
  static constexpr const char* CURR_LEVEL = "CURR_LEVEL";
  static constexpr const char* TUT_1 = "tut_1";
  static constexpr const char* TUT_2 = "tut_2";
  static constexpr const char* TUT_3 = "tut_3";
  static constexpr const char* TUT_4 = "tut_4";
  static constexpr const char* RATE = "rate";
  static constexpr const char* DAILY_FREECOIN = "daily_freecoin";
  static constexpr const char* DAILY_VIDEOCOIN = "daily_videocoin";
  static constexpr const char* DAILY_VIDEOCOIN_COUNT = "daily_videocoin_count";
  static constexpr const char* DAILY_FREEREVIVE = "daily_freerevive";
  // Player options beside the sound and music switches.
  static constexpr const char* SOUND_VOLUME = "soundVolume";
  static constexpr const char* MUSIC_VOLUME = "musicVolume";
  static constexpr const char* FREE_TILE_HIGHLIGHT = "freeTileHighlight";
  static constexpr const char* TEXT_SIZE = "textSize";
  static constexpr const char* REDUCED_MOTION = "reducedMotion";
  static constexpr const char* HIGH_CONTRAST = "highContrast";

  // --- tunables (fixed start values; nothing changes them at run time)
  static inline int SPIN_PRICE = 150;
  static inline int CHEST_STAR_MAX = 15;
  static inline float AUTO_TIME_TO_SUGGEST_SHUFFLE = 10.0f;
  static inline int COIN_PRICE_ITEM = 100;

  // --- process-wide state, not persisted
  static inline GAME_STATE gameState = GAME_STATE::START;
  static inline THEME_TYPE currTheme = THEME_TYPE::fruits;
  static inline std::vector<START_MOVE_TYPE> listStartMoveType;
  static inline bool isShowTut2 = false;
  static inline bool isShowTut3 = false;
  static inline bool isShowTut4 = false;
  // The idle hint has been shown once this run: its first showing is a lesson.
  static inline bool isIdleHintTaught = false;
  static inline bool isSelectLevel = false;
  static inline int currSelectLevel = 1;
  static inline bool isHackMode = false;
  static inline int interstitialAd_countWin = 0;
  static inline int interstitialAd_countLose = 0;
  static inline int interstitialAd_countPause = 0;
  static inline int interstitialAd_countRestart = 0;

  // Back to the start values (a fresh program run; tests).
  static void ResetProcessState();

  // The level of the play scene in progress (set by the play controller while it lives,
  // 0 without one); the tutorial checks read it.
  static inline int levelInPlay = 0;

  // --- persistent player state over the preference store (config_player_state.cpp).
  // Mirrors, valid after the loading scene has read them.
  static inline int currCoin = 0;
  static inline bool isSound = true;
  static inline bool isMusic = true;
  static inline int currLevel = 1;
  static inline std::map<int, int> currDic_LevelStars;

  // Player options, read by what shows them every frame, so a change applies at once. Volumes are percent,
  // 0..100, and scale what the sound and music switches let through; the switches stay independent of them.
  enum class TEXT_SIZE_TYPE : int32_t { NORMAL = 0, LARGE = 1 };
  static constexpr float LARGE_TEXT_SCALE = 1.25f;
  static inline int soundVolume = 100;
  static inline int musicVolume = 100;
  static inline bool isFreeTileHighlight = false;
  static inline TEXT_SIZE_TYPE textSize = TEXT_SIZE_TYPE::NORMAL;
  // The one place that says whether motion is reduced: shakes, confetti, swings and
  // pulses give way to fades; the rules' timings do not change.
  static inline bool isReducedMotion = false;
  static inline bool isHighContrast = false;

  static void GetOptions();
  static void SetSoundVolume(int percent);
  static void SetMusicVolume(int percent);
  static void SetFreeTileHighlight(bool b);
  static void SetTextSize(TEXT_SIZE_TYPE size);
  static void SetReducedMotion(bool b);
  static void SetHighContrast(bool b);
  static float TextScale() { return textSize == TEXT_SIZE_TYPE::LARGE ? LARGE_TEXT_SCALE : 1.0f; }

  static inline bv::Event<int> OnChangeCoin;
  static inline bv::Event<int> OnChangeStars;
  static inline bv::Event<> OnChangeSpin_LastTime;

  static int GetCoin();
  static void SetCoin(int coinValue, bool isPlayfab);
  static int GetCount_ItemHelp(ITEMHELP_TYPE type);
  static void SetCount_ItemHelp(ITEMHELP_TYPE type, int count);
  static void BuySucces_ItemShop(const ConfigItemShopData& itemShopData);

  static void SetSound(bool b);
  static void SetMusic(bool b);
  static void GetSound();
  static void GetMusic();
  static void SetRate();
  static bool GetRate();

  static void GetCurrLevel();
  static void SetCurrLevel(int level, bool isPlayfab);
  static void GetLevelStar();
  static void SetLevelStar(int level, int star);
  static int LevelStar(int level);
  static int GetCountStars();
  static void SetStars(int starsAmount);
  static void SetChestCountStar(int n);
  static int GetChestCountStar();

  static void SetTut_1_Finished();
  static void SetTut_2_Finished();
  static void SetTut_3_Finished();
  static void SetTut_4_Finished();
  static bool GetTut_1_Finished();
  static bool GetTut_2_Finished();
  static bool GetTut_3_Finished();
  static bool GetTut_4_Finished();
  // The level in play (levelInPlay) is 1..4 and that tutorial is not finished.
  static bool CheckTutorial_1();
  static bool CheckTutorial_2();
  static bool CheckTutorial_3();
  static bool CheckTutorial_4();
  static void SetTut_Finished(TUT tut);
  static bool GetTut_Finished(TUT tut);

  static int64_t GetTimeStamp();
  static int GetCurrDayTime();
  // Seconds until the next local calendar day starts (1 to 86400).
  static int64_t GetSecondsToNextDay();
  static std::string FormatTime(int64_t time);
  static void SetSpin_LastTime();
  static int64_t GetSpinLastTime();
  static bool CheckSpinAvaiable();
  static void SetDaily_FreeCoin();
  static int GetDaily_FreeCoin();
  static bool CheckDaily_FreeCoin();
  static void SetDaily_VideoCoin();
  static int GetDaily_VideoCoin();
  static bool CheckDaily_VideoCoin();
  static int GetDaily_VideoCoin_Count();
  static void SetDaily_VideoCoin_Count(int n);
  static void SetDaily_VideoCoin_AddCount();
  static void SetDaily_FreeRevive();
  static int GetDaily_FreeRevive();
  static bool CheckDaily_FreeRevive();
};

// An amount of one shop item kind: what a shop row, reward entry, chest entry or wheel
// segment grants.
struct ConfigItemShopData {
  Config::SHOPITEM shopItemType = Config::SHOPITEM::COIN;
  int countItem = 0;
  int price = 0;
};

// Per-level star scoring tuning; a level layout may override timeA and the thresholds.
struct ConfigLevelGame {
  float timeA = 5.0f;
  static constexpr float scoreInterval_Decrease = 1.0f;
  static constexpr float scoreInterval_Increase = 3.0f;
  std::vector<float> listScrore_Stars{0.0f, 25.0f, 50.0f, 75.0f};
};

// One tile picture kind. The records are shared assets: two tiles are of the same kind
// exactly when they hold the same record.
struct ItemData {
  Config::ITEM_TYPE itemType = Config::ITEM_TYPE::ITEM_1;

  // The one record of a kind (1..20); nullptr for a number outside the enumeration.
  static const ItemData* Get(int itemType);
};

}  // namespace brightvale
