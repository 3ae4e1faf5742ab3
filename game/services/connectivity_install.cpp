#include "game/services/connectivity_install.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_loader.h"
#include "game/backend/playfab_manager.h"
#include "game/config/build_version.h"
#include "game/services/connectivity.h"
#include "game/services/connectivity_settings.h"
#include "game/services/version_checker.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

bv::Object& LayoutRoot(bv::World& world, const char* path, const char* fallbackName) {
  bv::Object* root = bv::ui::instantiateLayout(world, path);
  if (!root) {
    bv::log::error("Live checks: ", path, " did not build; its screen cannot show");
    return world.createObject(fallbackName);
  }
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  return *root;
}

void OnClick(bv::Object* button, std::function<void()> fn) {
  if (auto* b = button ? button->getComponent<bv::ui::Button>() : nullptr) b->onClick.add(std::move(fn));
}

}  // namespace

void InstallLiveChecks(bv::World& world, const LiveChecksOptions& options) {
  const auto env = options.env ? options.env : [](const char* n) -> const char* { return std::getenv(n); };
  const ConnectivitySettings settings = LoadConnectivitySettings(options.dataDir, env);
  PlayfabManager* backend = PlayfabManager::Instance;
  const bool hosted = options.hostedBackend.value_or(backend && backend->GetBackend() &&
                                                     backend->GetBackend()->Kind() != "embedded");

  if (!CheckInternetConnection::Instance) {
    bv::Object& root = LayoutRoot(world, "screens/connection", "Connection");
    auto& check = root.addComponent<CheckInternetConnection>();
    check.Canvas = root.find("Overlay");
    check.TryAaginButton = root.find("Overlay/Panel/BtnRetry");
    if (bv::Object* t = root.find("Overlay/Panel/Info")) check.infoText = t->getComponent<bv::ui::Text>();
    if (check.Canvas) check.Canvas->setActive(false);
    OnClick(check.TryAaginButton, [&check] { check.CheckInternetCon(); });
    std::unique_ptr<bv::net::HttpTransport> transport;
    if (hosted)
      transport =
          options.makeTransport ? options.makeTransport() : std::make_unique<bv::net::CurlTransport>();
    check.SetUp(std::move(transport), settings.probeUrl, options.probeTimeout);
    world.surviveLoads(root);
  }

  if (!VersionChecker::Instance) {
    bv::Object& root = LayoutRoot(world, "screens/version", "Version");
    auto& checker = root.addComponent<VersionChecker>();
    checker.versionCanvas = root.find("Prompt");
    if (checker.versionCanvas) {
      checker.canvasObj = checker.versionCanvas->getComponent<bv::ui::CanvasGroup>();
      checker.versionCanvas->setActive(false);
    }
    checker.version = backend ? backend->gameVersion : kGameVersion;
    checker.settings = settings;
    checker.openUrl = options.openUrl;
    OnClick(root.find("Prompt/Panel/BtnUpdate"), [&checker] { checker.UpdateGame(); });
    world.surviveLoads(root);
    if (backend) {
      std::weak_ptr<const void> alive = checker.lifeToken();
      // The manager's own verdict is not used: it takes a missing value as "not accepted".
      backend->versionCheckHandler = [&checker, alive](bool) {
        if (alive.expired() || !PlayfabManager::Instance) return;
        checker.OnTitleVersions(PlayfabManager::Instance->titleGameVersion,
                                PlayfabManager::Instance->titleOldGameVersion);
      };
    }
  }
}

}  // namespace brightvale
