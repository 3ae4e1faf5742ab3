#pragma once
// The long-lived background music player (reached through `instance`): one track, looped,
// on the object's audio source. The track is drawn once per run from listBgMusic on the
// first PlayMusicBG with music on, and stays on the source, so music off and on again
// restarts the same track from its beginning.
//
// Music obeys the player's music setting (Config::isMusic) at once: PlayMusicBG does
// nothing while it is off, and the player also watches the setting every frame, so
// turning it off silences the track in that frame and turning it back on resumes it,
// whichever screen changed it and whether or not that screen also calls Play/Stop.
// The music volume option is applied to the source the frame it changes (only then, so a
// full-screen advertisement's mute holds until it ends).

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace brightvale {

class MusicManager : public bv::Behaviour<MusicManager> {
 public:
  static inline MusicManager* instance = nullptr;

  bv::AudioSource* audioMusic = nullptr;
  std::vector<std::shared_ptr<const bv::AudioClip>> listBgMusic;

  void PlayMusicBG();
  void StopMusicBG();

  // A copy points at its own object's source.
  void remapReferences(const bv::CloneMap& map) override { audioMusic = map.remap(audioMusic); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyVolume();
  bool lastMusic_ = true;  // the setting as last seen by Update
  int lastVolume_ = 100;
  bool warnedNoTrack_ = false;
};

}  // namespace brightvale
