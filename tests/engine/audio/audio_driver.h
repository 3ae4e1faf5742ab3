#pragma once
// Test helper: picks the SDL audio driver for one test.

#include <cstdlib>
#include <optional>
#include <string>

namespace bv::test {

// Sets SDL_AUDIODRIVER for one test and puts the previous value back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* v = std::getenv("SDL_AUDIODRIVER")) previous_ = v;
    ::setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (previous_)
      ::setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
    else
      ::unsetenv("SDL_AUDIODRIVER");
  }
  AudioDriver(const AudioDriver&) = delete;
  AudioDriver& operator=(const AudioDriver&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace bv::test
