#pragma once
// The loading scene ("LoadScene"): reads the player's settings and progress, starts the
// music, fills its progress bar over two seconds of game time and then opens "Play" for a
// player still on level 1 (or one who asked for a level on the command line), "Menu"
// otherwise.

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/time/routine.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Image;
class Text;
}  // namespace bv::ui

namespace brightvale {

class LoadSceneManager : public bv::Behaviour<LoadSceneManager> {
 public:
  static inline LoadSceneManager* instance = nullptr;
  static constexpr double kLoadSeconds = 2.0;

  // Set in the scene: stay here (for looking at the screen).
  bool isLoadMenu = false;
  bv::ui::Ref<bv::ui::Image> imgProgress;
  bv::ui::Ref<bv::ui::Text> txtProgress;

  void LoadMenuScene();
  // The scene LoadMenuScene opens now.
  static std::string NextScene();

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void Start() override;
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<LoadSceneManager> sceneInstance_{instance, *this};
  bv::Routine Loading();
};

// The scene "LoadScene" built into the world now, from screens/load.json.
LoadSceneManager* BuildLoadScene(bv::World& world);

}  // namespace brightvale
