#include "game/play/game_play_manager.h"

#include "engine/core/log.h"

namespace brightvale {

void GamePlayManager::Awake() {
  instance = this;
  Config::levelInPlay = level;
  Config::gameState = Config::GAME_STATE::START;
}

void GamePlayManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  Config::levelInPlay = 0;
}

void GamePlayManager::SetStartPlayingGame() { Config::gameState = Config::GAME_STATE::PLAYING; }

void GamePlayManager::SetGameWin() {
  if (Config::gameState == Config::GAME_STATE::WIN) return;
  Config::gameState = Config::GAME_STATE::WIN;
  ++winCount;
  bv::log::info("Level ", level, " won");
}

void GamePlayManager::SetGameLose() {
  if (Config::gameState == Config::GAME_STATE::LOSE) return;
  Config::gameState = Config::GAME_STATE::LOSE;
  ++loseCount;
  bv::log::info("Level ", level, " lost");
}

}  // namespace brightvale

namespace brightvale {

void GamePlayManager::HideTut1() { Config::SetTut_1_Finished(); }

}  // namespace brightvale
