// Clips: decoding WAV files, the "Sound/<name>" loader, and what bad files turn into.

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_loader.h"
#include "engine/base/log.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/wav_bytes.h"

namespace bv {
namespace {

using test::float32;
using test::pcm16;
using test::wavBytes;

struct DecodeCase {
  const char* what;
  std::vector<std::uint8_t> file;
  int rate;
  int channels;
  std::vector<std::int16_t> expected;  // interleaved, within 2 steps
};

TEST(ClipDecode, EveryEncodingBecomesSixteenBitAtItsOwnRateAndChannels) {
  const DecodeCase cases[] = {
      {"16-bit mono",
       wavBytes(1, 1, 22050, 16, pcm16({0, 1000, -1000, 32767, -32768})),
       22050,
       1,
       {0, 1000, -1000, 32767, -32768}},
      {"16-bit stereo", wavBytes(1, 2, 44100, 16, pcm16({1, -2, 3, -4})), 44100, 2, {1, -2, 3, -4}},
      {"8-bit unsigned", wavBytes(1, 1, 8000, 8, {128, 255, 0}), 8000, 1, {0, 32512, -32768}},
      {"32-bit float", wavBytes(3, 1, 48000, 32, float32({0.0f, 0.5f, -1.0f})), 48000, 1, {0, 16383, -32767}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClipDecodeResult r = decodeWav("Sound/t", c.file);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->name(), "Sound/t");
    EXPECT_EQ(r.clip->sampleRate(), c.rate);
    EXPECT_EQ(r.clip->channels(), c.channels);
    ASSERT_EQ(r.clip->samples().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(r.clip->samples()[i], c.expected[i], 2) << i;
    EXPECT_DOUBLE_EQ(r.clip->duration(), static_cast<double>(c.expected.size() / c.channels) / c.rate);
  }
}

TEST(ClipDecode, BrokenFilesGiveAReasonNotAClip) {
  std::vector<std::uint8_t> notWave = wavBytes(1, 1, 22050, 16, pcm16({1, 2}));
  notWave[11] = 'X';  // "WAVX"
  std::vector<std::uint8_t> noChannels = wavBytes(1, 0, 22050, 16, pcm16({1, 2}));
  std::vector<std::uint8_t> unknownFormat = wavBytes(77, 1, 22050, 16, pcm16({1, 2}));
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"empty", {}},
      {"header only", {'R', 'I', 'F', 'F'}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"not WAVE", notWave},
      {"zero channels", noChannels},
      {"unknown encoding", unknownFormat},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ClipDecodeResult r = decodeWav("Sound/bad", bytes);
    EXPECT_FALSE(r.clip);
    EXPECT_FALSE(r.error.empty());
  }
}

RC_GTEST_PROP(ClipDecode, DamagedFilesNeverBreakTheDecoder,
              (std::vector<std::uint8_t> noise, std::size_t at)) {
  std::vector<std::uint8_t> file = wavBytes(1, 2, 44100, 16, pcm16({100, -100, 200, -200, 300, -300}));
  // Overwrite a stretch anywhere (header fields included), then maybe cut the end.
  const std::size_t start = at % file.size();
  for (std::size_t i = 0; i < noise.size() && start + i < file.size(); ++i) file[start + i] = noise[i];
  if (!noise.empty() && noise[0] % 3 == 0) file.resize(start);
  ClipDecodeResult r = decodeWav("Sound/x", file);
  if (r.clip) {
    RC_ASSERT(r.clip->sampleRate() > 0);
    RC_ASSERT(r.clip->channels() > 0);
    RC_ASSERT(r.clip->samples().size() % static_cast<std::size_t>(r.clip->channels()) == 0);
  } else {
    RC_ASSERT(!r.error.empty());
  }
}

TEST(AudioClip, BadShapesAreRepairedWithOneLine) {
  log::Capture cap;
  AudioClip c("Sound/odd", 0, 0, {1, 2, 3});
  EXPECT_EQ(cap.lines(), 1);
  EXPECT_TRUE(cap.contains("Sound/odd"));
  EXPECT_EQ(c.sampleRate(), 44100);
  EXPECT_EQ(c.channels(), 1);
  AudioClip stereo("Sound/partial", 8000, 2, {1, 2, 3});
  EXPECT_EQ(stereo.samples().size(), 2u) << "the partial last frame is dropped";
  EXPECT_NE(c.id(), stereo.id());
}

TEST(AudioClip, ToneHasItsLengthAndLevelAndFadesIn) {
  AudioClip t = AudioClip::tone("Sound/t", 0.5, 440, 0.5f, 22050);
  EXPECT_EQ(t.frames(), 11025u);
  EXPECT_DOUBLE_EQ(t.duration(), 0.5);
  EXPECT_NEAR(t.peak(), 0.5f, 0.01f);
  EXPECT_EQ(t.samples().front(), 0) << "starts from silence, so it cannot click";
  EXPECT_TRUE(AudioClip::tone("Sound/none", 0.0).empty());
}

// Upward zero crossings per second: the tone's frequency.
double Frequency(const AudioClip& c) {
  int ups = 0;
  for (std::size_t i = 1; i < c.samples().size(); ++i) ups += c.samples()[i - 1] < 0 && c.samples()[i] >= 0;
  return ups / c.duration();
}

TEST(AudioClip, ResamplingRaisesThePitchAndShortensTheClipByTheRate) {
  const AudioClip t = AudioClip::tone("Sound/t", 1.0, 400, 0.5f, 22050);
  struct Case {
    double rate;
    const char* name;
  };
  for (const Case c : {Case{1.5, "Sound/t@1.500"}, Case{0.5, "Sound/t@0.500"}, Case{1.0, "Sound/t@1.000"}}) {
    SCOPED_TRACE(c.rate);
    const AudioClip r = t.resampled(c.rate);
    EXPECT_EQ(r.name(), c.name);
    EXPECT_EQ(r.sampleRate(), 22050);
    EXPECT_NEAR(r.duration(), 1.0 / c.rate, 1e-3);
    EXPECT_NEAR(Frequency(r), 400 * c.rate, 400 * c.rate * 0.01);
    EXPECT_NEAR(r.peak(), t.peak(), 0.01f);
  }
  const AudioClip stereo("Sound/s", 8000, 2, {100, -100, 200, -200, 300, -300, 400, -400});
  const AudioClip fast = stereo.resampled(2.0);
  EXPECT_EQ(fast.samples(), (std::vector<std::int16_t>{100, -100, 300, -300})) << "channels stay apart";
  EXPECT_EQ(t.resampled(-1).frames(), t.frames()) << "a bad rate copies";
  EXPECT_TRUE(AudioClip("Sound/e", 8000, 1, {}).resampled(2).empty());
}

class ClipLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("bv_clips_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub");
    registerClipLoader(resources, dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir;
  Resources resources;
};

TEST_F(ClipLoader, ServesSoundPathsFromTheFolder) {
  write("click.wav", wavBytes(1, 1, 22050, 16, pcm16({5, 6, 7})));
  write("sub/deep.wav", wavBytes(1, 1, 22050, 16, pcm16({1})));
  auto click = resources.load<AudioClip>("Sound/click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name(), "Sound/click");
  EXPECT_EQ(click->frames(), 3u);
  EXPECT_EQ(resources.load<AudioClip>("Sound/click"), click) << "cached";
  EXPECT_TRUE(resources.load<AudioClip>("Sound/sub/deep"));
}

TEST_F(ClipLoader, AMissingClipLogsOnceAndIsNull) {
  log::Capture cap;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(resources.load<AudioClip>("Sound/gold"));
  EXPECT_EQ(cap.lines(), 1);
  EXPECT_TRUE(cap.contains("Sound/gold"));
}

TEST_F(ClipLoader, ABrokenFileLogsOneLineWithTheReasonAndStaysSilent) {
  write("broken.wav", {'n', 'o', 'p', 'e'});
  log::Capture cap;
  auto a = resources.load<AudioClip>("Sound/broken");
  auto b = resources.load<AudioClip>("Sound/broken");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->empty());
  EXPECT_EQ(a, b);
  EXPECT_EQ(cap.lines(), 1) << cap.text();
  EXPECT_TRUE(cap.contains("Sound/broken"));
  EXPECT_TRUE(cap.contains("broken.wav"));
}

TEST_F(ClipLoader, NamesThatLeaveTheFolderOrAreNotSoundsAreNotServed) {
  // A file next to the folder, which "Sound/../<name>" would reach.
  const auto outside = dir.parent_path() / (dir.filename().string() + "_outside.wav");
  {
    const auto bytes = wavBytes(1, 1, 22050, 16, pcm16({1}));
    std::ofstream(outside, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  write("click.wav", wavBytes(1, 1, 22050, 16, pcm16({1})));
  log::setMinLevel(LogLevel::Off);
  const std::string names[] = {"Sound/../" + dir.filename().string() + "_outside",
                               "Sound/" + outside.string(),
                               "Sound/",
                               "Music/click",
                               "click",
                               "Sound/sub"};
  for (const std::string& n : names) EXPECT_FALSE(resources.load<AudioClip>(n)) << n;
  log::setMinLevel(LogLevel::Info);
  std::filesystem::remove(outside);
}

}  // namespace
}  // namespace bv
