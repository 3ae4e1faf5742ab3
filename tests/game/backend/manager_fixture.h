#pragma once
// A player state on a fresh folder, a world, and PlayfabManager installed over a given
// backend (or the configured one); frames are stepped by hand on the world's fixed clock.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "game/backend/install_backend.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "tests/engine/store/temp_folder.h"

namespace brightvale::test {

class ManagerFixture : public ::testing::Test {
 protected:
  ManagerFixture()
      : clock(std::chrono::sys_days{std::chrono::year{2024} / 6 / 10}, std::chrono::seconds(0)) {}
  void SetUp() override { openStore(); }
  void TearDown() override {
    world.reset();
    detachPlayerState();
    Config::OnChangeCoin.clear();
    Config::OnChangeStars.clear();
  }

  void openStore() {
    bv::StoreOpenResult r = bv::PrefStore::open(dir.path());
    ASSERT_TRUE(r.ok()) << r.message;
    store = std::move(r.store);
    attachPlayerState({store.get(), &offline, &clock});
  }

  // A new run: world and store closed and opened again on the same folder.
  void restart() {
    world.reset();
    detachPlayerState();
    store.reset();
    openStore();
  }

  // `backend` null: the configured one (no configuration: the embedded backend).
  PlayfabManager& install(std::unique_ptr<Backend> backend = nullptr) {
    world = std::make_unique<bv::World>();
    BackendOptions o;
    o.dataDir = dir.path();
    o.assetsDir = BV_ASSETS_DIR;
    o.env = [](const char*) -> const char* { return nullptr; };
    if (backend) {
      auto holder = std::make_shared<std::unique_ptr<Backend>>(std::move(backend));
      o.makeBackend = [holder](bv::World&) { return std::move(*holder); };
    }
    return InstallBackend(*world, o);
  }

  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world->frame(dt);
  }

  bv::test::TempFolder dir;
  std::unique_ptr<bv::PrefStore> store;
  OfflinePlayerBackend offline;
  ManualPlayerClock clock;
  std::unique_ptr<bv::World> world;
};

}  // namespace brightvale::test
