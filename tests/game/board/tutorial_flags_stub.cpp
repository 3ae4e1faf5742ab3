// Stand-in for the persistent tutorial flags while the player state store is being
// written: in-memory, enough for the board's checks.
#include "game/config/config.h"

namespace brightvale {
namespace {
bool tut[5] = {false, false, true, false, false};
}
void Config::SetTut_1_Finished() { tut[1] = true; }
void Config::SetTut_2_Finished() { tut[2] = true; }
void Config::SetTut_3_Finished() { tut[3] = true; }
void Config::SetTut_4_Finished() { tut[4] = true; }
bool Config::GetTut_1_Finished() { return tut[1]; }
bool Config::GetTut_2_Finished() { return tut[2]; }
bool Config::GetTut_3_Finished() { return tut[3]; }
bool Config::GetTut_4_Finished() { return tut[4]; }
bool Config::CheckTutorial_1() { return levelInPlay == 1 && !tut[1]; }
bool Config::CheckTutorial_2() { return levelInPlay == 2 && !tut[2]; }
bool Config::CheckTutorial_3() { return levelInPlay == 3 && !tut[3]; }
bool Config::CheckTutorial_4() { return levelInPlay == 4 && !tut[4]; }
}  // namespace brightvale
