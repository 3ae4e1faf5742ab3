#include "game/backend/bundled_title.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace brightvale {

BundledTitle LoadBundledTitle(const std::filesystem::path& file) {
  BundledTitle t;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    bv::log::warn("Backend: no bundled title data at ", file.string(), "; built-in starting balances only");
    return t;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    bv::log::warn("Backend: bundled title data ", file.string(), " is not a JSON object; ignored");
    return t;
  }
  if (auto d = doc.find("TitleData"); d != doc.end() && d->is_object())
    for (auto it = d->begin(); it != d->end(); ++it)
      t.titleData[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
  if (auto c = doc.find("VirtualCurrencies"); c != doc.end() && c->is_object())
    for (auto it = c->begin(); it != c->end(); ++it) {
      if (it.value().is_number_integer() && it.value().get<int64_t>() >= 0 &&
          it.value().get<int64_t>() <= INT_MAX)
        t.startingBalances[it.key()] = it.value().get<int>();
      else
        bv::log::warn("Backend: bundled starting balance of '", it.key(), "' is not a count; ignored");
    }
  return t;
}

}  // namespace brightvale
