#pragma once
// Installs the long-lived advertisement services once per run: AdManager over the local
// test-ad provider (settings from the data folder and the environment, see
// local_ad_settings.h) and FirstThreeMinutes, each on its own object that survives scene
// loads. Later calls find them and change nothing.

namespace bv {
class World;
}

namespace brightvale {

class AdManager;

AdManager& InstallAdServices(bv::World& world);

}  // namespace brightvale
