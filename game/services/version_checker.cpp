#include "game/services/version_checker.h"

#include <cctype>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"

namespace brightvale {

bool IsWellFormedVersion(const std::string& v) {
  int parts = 0, digits = 0;
  for (size_t i = 0; i <= v.size(); ++i) {
    if (i == v.size() || v[i] == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(v[i])) && digits < 9) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts >= 1 && parts <= 4;
}

VersionVerdict JudgeVersion(const std::string& build, const std::string& accepted,
                            const std::string& acceptedOld) {
  bool any = false;
  for (const std::string* v : {&accepted, &acceptedOld}) {
    if (!IsWellFormedVersion(*v)) continue;
    any = true;
    if (*v == build) return VersionVerdict::Accepted;
  }
  return any ? VersionVerdict::Excluded : VersionVerdict::Unknown;
}

VersionChecker::~VersionChecker() = default;

std::unique_ptr<bv::Component> VersionChecker::clone() const {
  bv::log::error("VersionChecker is one per run and cannot be copied");
  return nullptr;
}

void VersionChecker::Awake() {
  Instance = this;
  if (versionCanvas) versionCanvas->setActive(false);
}

void VersionChecker::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool VersionChecker::IsPromptShown() const { return versionCanvas && versionCanvas->activeSelf(); }

void VersionChecker::OpenCanvas() {
  if (!versionCanvas) {
    bv::log::error("Version check: no update prompt to show");
    return;
  }
  versionCanvas->setActive(true);
  if (bv::ui::CanvasGroup* g = canvasObj.get()) {
    g->setAlpha(0);
    bv::tw::value(object(), 0, 1, kFadeSeconds,
                  [this](float a) {
                    if (bv::ui::CanvasGroup* cg = canvasObj.get()) cg->setAlpha(a);
                  })
        .setEase(bv::Ease::OutBack)
        .setUpdate(true);
  }
}

void VersionChecker::UpdateGame() {
  const std::string url = StorePage();
  if (!openUrl) {
    bv::log::info("Version check: open ", url, " (no address opener in this build)");
    return;
  }
  if (!openUrl(url)) bv::log::warn("Version check: could not open ", url);
}

VersionVerdict VersionChecker::OnTitleVersions(const std::string& accepted, const std::string& acceptedOld) {
  const VersionVerdict verdict = JudgeVersion(version, accepted, acceptedOld);
  switch (verdict) {
    case VersionVerdict::Accepted:
      world().destroy(object());
      break;
    case VersionVerdict::Excluded:
      if (!IsPromptShown()) OpenCanvas();
      break;
    case VersionVerdict::Unknown:
      bv::log::warn(
          "Version check: the title data holds no well-formed accepted version (GameVersionChecker ",
          accepted.empty() ? "missing" : "malformed", ", GameVersionCheckerOld ",
          acceptedOld.empty() ? "missing" : "malformed", "); no update prompt");
      break;
  }
  return verdict;
}

}  // namespace brightvale
