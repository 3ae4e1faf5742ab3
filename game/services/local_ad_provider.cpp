#include "game/services/local_ad_provider.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/time/routine.h"
#include "engine/ui/layout_loader.h"
#include "game/services/test_ad_view.h"
#include "game/sound/music_manager.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {
constexpr const char* kNetwork = "Brightvale test ads";

AdInfo Failure(const char* message, int code) {
  AdInfo info;
  info.message = message;
  info.code = code;
  return info;
}

AdInfo Revenue(double amount) {
  AdInfo info;
  info.revenue = amount;
  return info;
}

}  // namespace

LocalAdProvider::LocalAdProvider(bv::World& world, LocalAdSettings settings)
    : world_(world), settings_(settings), pacing_(settings_, world.clock().unscaledTime()) {
  if (settings_.seed) random_.seed(*settings_.seed);
}

LocalAdProvider::~LocalAdProvider() {
  ResumeGame();
  if (TestAdView* v = view()) {
    v->onRewardEarned = nullptr;
    v->onClosed = nullptr;
    v->onBannerClicked = nullptr;
  }
}

const char* LocalAdProvider::InterstitialHeldBackBy(const std::string&) const {
  return pacing_.HeldBackBy(world_.clock().unscaledTime());
}

void LocalAdProvider::SetSdkKey(const std::string&) {}  // nothing to check a key against here
void LocalAdProvider::SetUserId(const std::string&) {}

void LocalAdProvider::InitializeSdk() {
  Post(0, [this] { initialized(); });
}

bool LocalAdProvider::Roll(double chance) {
  if (chance <= 0) return false;
  if (chance >= 1) return true;
  return random_.value() < chance;
}

void LocalAdProvider::Post(double delay, std::function<void()> fire) {
  queue_.push_back(
      {world_.clock().unscaledTime() + delay, world_.clock().frame(), order_++, std::move(fire)});
}

void LocalAdProvider::Raise(AdNotification& n, const std::string& unit, AdInfo info) {
  info.network = kNetwork;
  n(unit, info);
}

void LocalAdProvider::Pump() {
  const double now = world_.clock().unscaledTime();
  const std::uint64_t frame = world_.clock().frame();
  std::vector<Pending> due;
  auto split = std::stable_partition(queue_.begin(), queue_.end(), [&](const Pending& p) {
    return !(p.frame < frame && now + bv::kWaitEpsilon >= p.due);
  });
  std::move(split, queue_.end(), std::back_inserter(due));
  queue_.erase(split, queue_.end());
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Handlers may post more; those wait for a later pump.
  for (Pending& p : due) p.fire();
}

void LocalAdProvider::Load(Format& f, FullscreenAdNotifications& n, const std::string& unit) {
  if (f.state != State::Idle) return;  // one load or one advertisement at a time per format
  f.state = State::Loading;
  f.unit = unit;
  ++loads_;
  Post(settings_.loadLatency, [this, &f, &n] {
    if (f.state != State::Loading) return;
    if (Roll(settings_.loadFailure)) {
      f.state = State::Idle;
      Raise(n.loadFailed, f.unit, Failure("network error (test)", -1009));
    } else if (!Roll(settings_.fill)) {
      f.state = State::Idle;
      Raise(n.loadFailed, f.unit, Failure("no fill (test)", 204));
    } else {
      f.state = State::Ready;
      Raise(n.loaded, f.unit);
    }
  });
}

void LocalAdProvider::Show(Format& f, FullscreenAdNotifications& n, bool isRewarded,
                           const std::string& unit) {
  auto fail = [this, &n, unit](const char* why) {
    Post(0, [this, &n, unit, why] { Raise(n.displayFailed, unit, Failure(why, -1)); });
  };
  if (f.state != State::Ready) return fail("no advertisement is loaded");
  if (IsShowing()) return fail("another advertisement is on screen");
  if (!isRewarded && InterstitialHeldBackBy(unit)) return fail("held back by the frequency caps");
  f.state = State::Idle;  // a show consumes the advertisement whatever comes of it
  if (settings_.silent) {
    bv::log::info("Test ads: silent, the show is not answered");
    return;
  }
  if (Roll(settings_.displayFailure)) return fail("display failed (test)");
  TestAdView* v = EnsureView();
  if (!v) return fail("no screen for test advertisements");

  f.state = State::Showing;
  std::weak_ptr<const void> alive = alive_;
  v->onRewardEarned = [this, alive, &n, unit] {
    if (alive.expired()) return;
    Post(0, [this, &n, unit] { Raise(n.rewardReceived, unit); });
  };
  v->onClosed = [this, alive, &f, &n, unit, isRewarded] {
    if (alive.expired()) return;
    f.state = State::Idle;
    const double now = world_.clock().unscaledTime();
    if (isRewarded)
      pacing_.RewardedClosed(now);
    else
      pacing_.InterstitialClosed(now);
    ResumeGame();
    Post(0, [this, &n, unit] { Raise(n.hidden, unit); });
  };
  v->Open(isRewarded ? TestAdView::Kind::Rewarded : TestAdView::Kind::Interstitial,
          isRewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds);
  if (!isRewarded) pacing_.InterstitialShown(world_.clock().unscaledTime());
  PauseGame();
  Post(0, [this, &n, unit] {
    Raise(n.displayed, unit);
    Raise(n.revenuePaid, unit, Revenue(0.001));
  });
}

TestAdView* LocalAdProvider::view() const {
  if (!screen_ || screenToken_.expired() || screen_->isDestroying()) return nullptr;
  return screen_->getComponent<TestAdView>();
}

TestAdView* LocalAdProvider::EnsureView() {
  if (TestAdView* v = view()) return v;
  if (screenTried_ && !screen_) return nullptr;
  screenTried_ = true;
  bv::Object* screen = bv::ui::instantiateLayout(world_, "screens/test_ad");
  if (!screen) {
    bv::log::error("Test ads: screens/test_ad did not build; advertisements fail to display");
    screen_ = nullptr;
    return nullptr;
  }
  screen->addComponent<CanvasScaler>();
  screen->addComponent<BBCanvasScaler>();
  auto& v = screen->addComponent<TestAdView>();
  world_.surviveLoads(*screen);
  screen_ = screen;
  screenToken_ = screen->lifeToken();
  std::weak_ptr<const void> alive = alive_;
  v.onBannerClicked = [this, alive] {
    if (alive.expired()) return;
    Post(0, [this] { Raise(banner.clicked, banner_.unit); });
  };
  return &v;
}

void LocalAdProvider::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  banner_.created = true;
  banner_.loaded = false;
  banner_.unit = adUnitId;
  const std::uint64_t generation = ++banner_.generation;
  if (TestAdView* v = EnsureView()) v->SetBannerAtTop(position == BannerPosition::TopCenter);
  Post(settings_.loadLatency, [this, generation] {
    if (generation != banner_.generation || !banner_.created) return;
    banner_.loaded = true;
    ApplyBanner();
    Raise(banner.loaded, banner_.unit);
  });
}

void LocalAdProvider::ShowBanner(const std::string&) {
  if (!banner_.created)
    bv::log::warn("Test ads: the banner is shown before it was created; it appears once it is");
  banner_.wanted = true;
  ApplyBanner();
}

void LocalAdProvider::HideBanner(const std::string&) {
  banner_.wanted = false;
  ApplyBanner();
}

void LocalAdProvider::DestroyBanner(const std::string&) {
  banner_.created = false;
  banner_.loaded = false;
  ++banner_.generation;
  ApplyBanner();
}

void LocalAdProvider::ApplyBanner() {
  const bool visible = banner_.created && banner_.loaded && banner_.wanted;
  if (TestAdView* v = visible ? EnsureView() : view()) v->SetBannerVisible(visible);
}

void LocalAdProvider::PauseGame() {
  if (paused_) return;
  paused_ = true;
  savedTimeScale_ = world_.clock().timeScale();
  world_.clock().setTimeScale(0);
  if (MusicManager::instance && MusicManager::instance->audioMusic) {
    bv::AudioSource* music = MusicManager::instance->audioMusic;
    savedMusicVolume_ = music->volume();
    mutedMusic_ = music->lifeToken();
    music->setVolume(0);
  }
}

void LocalAdProvider::ResumeGame() {
  if (!paused_) return;
  paused_ = false;
  // Someone who changed the scale meanwhile (a pause screen) keeps theirs.
  if (world_.clock().timeScale() == 0) world_.clock().setTimeScale(savedTimeScale_);
  if (!mutedMusic_.expired() && MusicManager::instance && MusicManager::instance->audioMusic &&
      MusicManager::instance->audioMusic->lifeToken().lock() == mutedMusic_.lock())
    MusicManager::instance->audioMusic->setVolume(savedMusicVolume_);
  mutedMusic_.reset();
}

}  // namespace brightvale
