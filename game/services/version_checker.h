#pragma once
// VersionChecker: this build's version string and the update prompt that opens when the
// backend's accepted versions ("GameVersionChecker", "GameVersionCheckerOld") exclude it.
// Nothing closes the prompt; its button opens the game's store page. Long-lived, on its own
// canvas above the connection overlay (screens/version).
//
// The verdict (JudgeVersion) guards against locking every player out by a bad title: a
// value that is missing or not a version (digits in one to four dot-separated parts, at
// most nine digits each) is not taken as a verdict. No well-formed value at all logs one
// line and shows no prompt; a well-formed value equal to this build accepts it; otherwise
// the well-formed values exclude it and the prompt opens. Accepted: the checker removes
// itself for the run.
//
// The store page opens through `openUrl`, a seam for the platform's address opener;
// unset, it only logs the address.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_ref.h"
#include "game/services/connectivity_settings.h"

namespace brightvale {

enum class VersionVerdict { Accepted, Excluded, Unknown };

bool IsWellFormedVersion(const std::string& v);
VersionVerdict JudgeVersion(const std::string& build, const std::string& accepted,
                            const std::string& acceptedOld);

class VersionChecker : public bv::Component {
 public:
  static inline VersionChecker* Instance = nullptr;
  static constexpr double kFadeSeconds = 0.35;

  std::string version;
  bv::ui::Ref<bv::ui::CanvasGroup> canvasObj;
  bv::Object* versionCanvas = nullptr;

  // Opens an address in the system; returns false when it could not.
  std::function<bool(const std::string& url)> openUrl;
  ConnectivitySettings settings;

  ~VersionChecker() override;

  void OpenCanvas();
  void UpdateGame();
  bool IsPromptShown() const;
  std::string StorePage() const { return StorePageUrl(settings); }

  // The backend's version check (PlayfabManager::versionCheckHandler) with the values in
  // force: opens the prompt, removes the checker, or logs and waits.
  VersionVerdict OnTitleVersions(const std::string& accepted, const std::string& acceptedOld);

  std::unique_ptr<bv::Component> clone() const override;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace brightvale
