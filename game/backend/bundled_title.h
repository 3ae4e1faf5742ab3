#pragma once
// The title configuration shipped with the game (assets/backend/title_data.json): the
// title data values the embedded backend serves and the game keeps in force until the
// backend answers, and the currencies' starting balances of a new account.
//
//   {"TitleData": {"Tiers": {...} or "<json text>", "GameVersionChecker": "1.0.0", ...},
//    "VirtualCurrencies": {"CN": 100, "LV": 1, "SR": 0}}
//
// Title data values are text on the wire; an object or array in the file is served as
// its compact JSON text. A missing or unreadable file is logged and the built-in
// starting balances stand, with no title data.

#include <filesystem>

#include "game/backend/backend.h"

namespace brightvale {

struct BundledTitle {
  StringMap titleData;
  CurrencyMap startingBalances{{"CN", 100}, {"LV", 1}, {"SR", 0}};
};

BundledTitle LoadBundledTitle(const std::filesystem::path& file);

}  // namespace brightvale
