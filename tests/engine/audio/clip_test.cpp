// Clips: decoding Ogg Vorbis files, streamed clips, the "Sound/<name>" and "Music/<name>"
// loader, and what bad files turn into.

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_loader.h"
#include "engine/audio/vorbis_decode.h"
#include "engine/base/log.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/ogg_bytes.h"

namespace bv {
namespace {

using test::oggBytes;

// Upward zero crossings per second of one channel: a tone's frequency.
double Frequency(const AudioClip& c, int channel = 0) {
  const auto ch = static_cast<std::size_t>(c.channels());
  int ups = 0;
  for (std::size_t i = 1; i < c.frames(); ++i)
    ups += c.samples()[(i - 1) * ch + channel] < 0 && c.samples()[i * ch + channel] >= 0;
  return ups / c.duration();
}

AudioClip StereoTone(double seconds, int rate) {
  const AudioClip left = AudioClip::tone("l", seconds, 440, 0.5f, rate);
  const AudioClip right = AudioClip::tone("r", seconds, 660, 0.25f, rate);
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < left.frames(); ++i) s.insert(s.end(), {left.samples()[i], right.samples()[i]});
  return AudioClip("stereo", rate, 2, std::move(s));
}

TEST(ClipDecode, AnEncodedToneComesBackAtItsLengthRateAndPitch) {
  struct Case {
    const char* what;
    AudioClip source;
  };
  const Case cases[] = {
      {"mono 22.05 kHz", AudioClip::tone("t", 0.5, 440, 0.5f, 22050)},
      {"stereo 44.1 kHz", StereoTone(0.75, 44100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> file = oggBytes(c.source);
    ASSERT_FALSE(file.empty());
    EXPECT_LT(file.size(), c.source.samples().size() * 2 / 4) << "well under the 16-bit size";
    ClipDecodeResult r = decodeVorbis("Sound/t", file);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->name(), "Sound/t");
    EXPECT_FALSE(r.clip->streamed());
    EXPECT_EQ(r.clip->sampleRate(), c.source.sampleRate());
    EXPECT_EQ(r.clip->channels(), c.source.channels());
    EXPECT_EQ(r.clip->frames(), c.source.frames()) << "the stream keeps its exact length";
    EXPECT_NEAR(r.clip->peak(), c.source.peak(), 0.05f);
    for (int ch = 0; ch < c.source.channels(); ++ch)
      EXPECT_NEAR(Frequency(*r.clip, ch), Frequency(c.source, ch), 5) << "channel " << ch;
  }
}

TEST(ClipDecode, BrokenFilesGiveAReasonNotAClip) {
  const std::vector<std::uint8_t> good = oggBytes(AudioClip::tone("t", 0.2, 440, 0.5f, 22050));
  ASSERT_GT(good.size(), 200u);
  std::vector<std::uint8_t> headersOnly = oggBytes(AudioClip("t", 22050, 1, {}));
  std::vector<std::uint8_t> flipped = good;
  for (std::size_t i = 28; i < 60; ++i) flipped[i] ^= 0x5a;  // inside the first page, under its checksum
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"a WAV file", {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"cut inside the headers", {good.begin(), good.begin() + 100}},
      {"damaged first page", flipped},
      {"headers and no audio", headersOnly},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ClipDecodeResult r = decodeVorbis("Sound/bad", bytes);
    EXPECT_FALSE(r.clip);
    EXPECT_FALSE(r.error.empty());
  }
}

RC_GTEST_PROP(ClipDecode, DamagedFilesNeverBreakTheDecoder,
              (std::vector<std::uint8_t> noise, std::size_t at)) {
  static const std::vector<std::uint8_t> good = oggBytes(StereoTone(0.1, 22050));
  std::vector<std::uint8_t> file = good;
  // Overwrite a stretch anywhere (headers included), then maybe cut the end.
  const std::size_t start = at % file.size();
  for (std::size_t i = 0; i < noise.size() && start + i < file.size(); ++i) file[start + i] = noise[i];
  if (!noise.empty() && noise[0] % 3 == 0) file.resize(start);
  ClipDecodeResult r = decodeVorbis("Sound/x", file);
  if (r.clip) {
    RC_ASSERT(r.clip->sampleRate() > 0);
    RC_ASSERT(r.clip->channels() > 0);
    RC_ASSERT(r.clip->samples().size() % static_cast<std::size_t>(r.clip->channels()) == 0);
    RC_ASSERT(r.clip->frames() <= StereoTone(0.1, 22050).frames() + 2048);
  } else {
    RC_ASSERT(!r.error.empty());
  }
}

TEST(AudioClip, AStreamedClipHoldsItsFileAndLengthButNoSamples) {
  const AudioClip s = AudioClip::stream("Music/m", "/music/m.ogg", 44100, 2, 441000);
  EXPECT_TRUE(s.streamed());
  EXPECT_EQ(s.file(), "/music/m.ogg");
  EXPECT_TRUE(s.samples().empty());
  EXPECT_FALSE(s.empty());
  EXPECT_DOUBLE_EQ(s.duration(), 10.0);
  const AudioClip same = s.resampled(2.0);
  EXPECT_TRUE(same.streamed()) << "nothing in memory to resample";
  EXPECT_DOUBLE_EQ(same.duration(), 10.0);
  EXPECT_TRUE(AudioClip::stream("Music/n", "", 44100, 2, 10).empty()) << "no file, nothing to play";
}

TEST(AudioClip, ADeferredClipDecodesOnceWhenFirstNeededAndCopiesShareIt) {
  int decodes = 0;
  auto decoder = [&](std::span<const std::uint8_t> bytes, std::string&) {
    ++decodes;
    return std::optional<std::vector<std::int16_t>>(std::vector<std::int16_t>(bytes.size() * 100, 7));
  };
  const AudioClip clip = AudioClip::deferred("Sound/d", 8000, 2, {1, 2, 3}, decoder);
  const AudioClip copy = clip;
  EXPECT_EQ(decodes, 0) << "nothing decoded at load";
  EXPECT_EQ(clip.frames(), 150u);
  EXPECT_DOUBLE_EQ(copy.duration(), 150.0 / 8000);
  EXPECT_EQ(copy.samples().size(), 300u);
  EXPECT_EQ(copy.id(), clip.id());
  EXPECT_EQ(decodes, 1);

  log::Capture cap;
  const AudioClip broken = AudioClip::deferred("Sound/b", 8000, 1, {1}, [](auto, std::string& error) {
    error = "b.ogg: broken stream link";
    return std::optional<std::vector<std::int16_t>>{};
  });
  EXPECT_TRUE(broken.empty());
  EXPECT_TRUE(broken.samples().empty());
  EXPECT_EQ(broken.peak(), 0.0f);
  EXPECT_EQ(cap.lines(), 1) << cap.text();
  EXPECT_TRUE(cap.contains("Sound/b"));
  EXPECT_TRUE(cap.contains("broken stream link"));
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
    test::writeBytes(dir / file, bytes);
  }
  static std::vector<std::uint8_t> tone(double seconds) {
    return oggBytes(AudioClip::tone("t", seconds, 440, 0.25f, 22050));
  }

  std::filesystem::path dir;
  Resources resources;
};

TEST_F(ClipLoader, ServesSoundPathsDecodedFromTheFolder) {
  write("click.ogg", tone(0.1));
  write("sub/deep.ogg", tone(0.05));
  auto click = resources.load<AudioClip>("Sound/click");
  ASSERT_TRUE(click);
  std::filesystem::remove(dir / "click.ogg");  // read at load: decoding later needs no file
  EXPECT_EQ(click->name(), "Sound/click");
  EXPECT_FALSE(click->streamed());
  EXPECT_EQ(click->frames(), 2205u);
  EXPECT_EQ(resources.load<AudioClip>("Sound/click"), click) << "cached";
  EXPECT_TRUE(resources.load<AudioClip>("Sound/sub/deep"));
}

TEST_F(ClipLoader, ServesMusicPathsAsStreamsOfTheSameFiles) {
  write("loop.ogg", tone(1.5));
  log::Capture cap;
  auto music = resources.load<AudioClip>("Music/loop");
  ASSERT_TRUE(music);
  EXPECT_EQ(cap.lines(), 0) << cap.text();
  EXPECT_EQ(music->name(), "Music/loop");
  EXPECT_TRUE(music->streamed());
  EXPECT_TRUE(music->samples().empty()) << "no PCM held for music";
  EXPECT_EQ(music->file(), dir / "loop.ogg");
  EXPECT_EQ(music->sampleRate(), 22050);
  EXPECT_EQ(music->channels(), 1);
  EXPECT_DOUBLE_EQ(music->duration(), 1.5);
  EXPECT_EQ(resources.load<AudioClip>("Music/loop"), music) << "cached";
  EXPECT_FALSE(resources.load<AudioClip>("Sound/loop")->streamed()) << "the same file as an effect";
}

TEST_F(ClipLoader, AMissingClipLogsOnceAndIsNull) {
  log::Capture cap;
  for (const char* path : {"Sound/gold", "Music/gold"})
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(resources.load<AudioClip>(path)) << path;
  EXPECT_EQ(cap.lines(), 2) << cap.text();
  EXPECT_TRUE(cap.contains("Sound/gold"));
  EXPECT_TRUE(cap.contains("Music/gold"));
}

TEST_F(ClipLoader, ABrokenFileLogsOneLineWithTheReasonAndStaysSilent) {
  const std::vector<std::uint8_t> good = tone(0.2);
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
      {"empty", {}},
      {"garbage", {'n', 'o', 'p', 'e', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"truncated", {good.begin(), good.begin() + 100}},
  };
  for (const auto& [name, bytes] : files) {
    write(std::string(name) + ".ogg", bytes);
    for (const char* prefix : {"Sound/", "Music/"}) {
      const std::string path = prefix + std::string(name);
      SCOPED_TRACE(path);
      log::Capture cap;
      auto a = resources.load<AudioClip>(path);
      auto b = resources.load<AudioClip>(path);
      ASSERT_TRUE(a);
      EXPECT_TRUE(a->empty());
      EXPECT_FALSE(a->streamed());
      EXPECT_EQ(a, b);
      EXPECT_EQ(cap.lines(), 1) << cap.text();
      EXPECT_TRUE(cap.contains(path));
      EXPECT_TRUE(cap.contains(std::string(name) + ".ogg"));
    }
  }
}

TEST_F(ClipLoader, NamesThatLeaveTheFolderOrAreNotSoundsAreNotServed) {
  // A file next to the folder, which "Sound/../<name>" would reach.
  const auto outside = dir.parent_path() / (dir.filename().string() + "_outside.ogg");
  test::writeBytes(outside, tone(0.05));
  write("click.ogg", tone(0.05));
  write("old.wav", {'R', 'I', 'F', 'F'});
  log::setMinLevel(LogLevel::Off);
  const std::string names[] = {"Sound/../" + dir.filename().string() + "_outside",
                               "Music/../" + dir.filename().string() + "_outside",
                               "Sound/" + outside.string(),
                               "Sound/",
                               "Music/",
                               "Sprite/click",
                               "click",
                               "Sound/sub",
                               "Sound/old"};
  for (const std::string& n : names) EXPECT_FALSE(resources.load<AudioClip>(n)) << n;
  log::setMinLevel(LogLevel::Info);
  std::filesystem::remove(outside);
}

}  // namespace
}  // namespace bv
