#pragma once
// The desktop window: portrait content letterboxed in any window shape, high-DPI
// aware, vsync with a frame cap, mouse and touch as pointers.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_render_device.h"
#include "engine/platform/window_geometry.h"

struct SDL_Window;
struct SDL_Renderer;

namespace bv {

class InputSystem;

struct WindowOptions {
  std::string title = "Brightvale Tiles";
  int width = 540;
  int height = 960;
  // Where the window's last size and place are kept (empty: not kept).
  std::filesystem::path geometryFile;
  std::string appClass = "brightvale";  // the window's class: desktop entries match it
  std::filesystem::path icon;           // PNG; none: the desktop's default
};

class SdlPlatform : public Platform {
 public:
  // nullptr when no window can be opened (no display); the reason is logged.
  static std::unique_ptr<SdlPlatform> create(const WindowOptions& options);
  ~SdlPlatform() override;

  bool pollEvents(World& world) override;
  double frameDt() override;
  void present(World& world) override;
  Vec2 screenSize() const override;
  RenderDevice& device() { return *device_; }
  std::shared_ptr<SdlRenderDevice> sharedDevice() const { return device_; }

 private:
  SdlPlatform() = default;
  // sdl_window_place.cpp
  static WindowRect placeWindow(const WindowOptions& options);
  void keepWindowGeometry();
  Vec2 toPixels(float x, float y) const;
  int pointerFor(long long fingerId);
  // Window events after which the window must be drawn again even if nothing changed.
  static bool windowLostPicture(unsigned char event);
  // Redraws when the window shows again, draws nothing while it is minimised or hidden.
  void onWindowEvent(World& world, InputSystem& input, unsigned char event);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::shared_ptr<SdlRenderDevice> device_;
  unsigned long long lastCounter_ = 0;
  std::unordered_map<long long, int> fingers_;
  bool mouseDown_ = false;
  bool presented_ = false;
  std::filesystem::path geometryFile_;
};

}  // namespace bv
