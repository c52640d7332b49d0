/*
 * Maps each setter and getter onto one preference key, with the key constant choosing the entry
 * and the parameter or return type fixing whether callers see an int or a float. Values pass
 * through without a range check, so the rules about them live with the callers. The match manager
 * falls back to character 0 when the stored index does not fit its list, and the level manager
 * reads a wave count of 0 as not drawn yet.
 */
#include "game/match/CharacterStatsManager.h"

#include "game/match/PreferenceKeys.h"

using namespace PreferenceKeys;

// Nothing here applies these six values to a fighter; they are separate from the fields of
// CharacterStats.
void CharacterStatsManager::SetPunchDamage(float val) { writePreference(PUNCHDAMAGEKEY, val); }
float CharacterStatsManager::GetPunchDamage() const { return readPreference(PUNCHDAMAGEKEY); }
void CharacterStatsManager::SetKickDamage(float val) { writePreference(KICKDAMAGEKEY, val); }
float CharacterStatsManager::GetKickDamage() const { return readPreference(KICKDAMAGEKEY); }
void CharacterStatsManager::SetPunchForce(float val) { writePreference(PUNCHFORCEKEY, val); }
float CharacterStatsManager::GetPunchForce() const { return readPreference(PUNCHFORCEKEY); }
void CharacterStatsManager::SetKickForce(float val) { writePreference(KICKFORCEKEY, val); }
float CharacterStatsManager::GetKickForce() const { return readPreference(KICKFORCEKEY); }
void CharacterStatsManager::SetHP(float val) { writePreference(HPKEY, val); }
float CharacterStatsManager::GetHP() const { return readPreference(HPKEY); }
void CharacterStatsManager::SetResist(float val) { writePreference(RESISTANCEKEY, val); }
float CharacterStatsManager::GetResist() const { return readPreference(RESISTANCEKEY); }

// The level manager stores the level plus one after a win. Opponents derive their bonus from the
// stored value, so level 50 gives them 10.
void CharacterStatsManager::SetCurrentLevel(int val) { writePreference(CURRENTLEVELKEY, val); }
int CharacterStatsManager::GetCurrentLevel() const { return readPreference(CURRENTLEVELKEY); }
// Zero means the level has no wave count yet: the level manager then draws one and stores it, and
// writes 0 again after a win.
void CharacterStatsManager::SetCurrentWave(int val) { writePreference(CURRENTWAVEKEY, val); }
int CharacterStatsManager::GetCurrentWave() const { return readPreference(CURRENTWAVEKEY); }
void CharacterStatsManager::SetSelectedCharacter(int val) { writePreference(CHOOSENCHARACTERKEY, val); }
int CharacterStatsManager::GetSelectedCharacter() const { return readPreference(CHOOSENCHARACTERKEY); }

// The appearance keys from here to the hat are also the default key names in CharacterSaver, so a
// saver left on its defaults names the same entries.
void CharacterStatsManager::SetSelectedHair(int val) { writePreference(CHOOSENHAIRKEY, val); }
int CharacterStatsManager::GetSelectedHair() const { return readPreference(CHOOSENHAIRKEY); }
void CharacterStatsManager::SetSelectedFacialHair(int val) { writePreference(CHOOSENFACIALHAIRKEY, val); }
int CharacterStatsManager::GetSelectedFacialHair() const { return readPreference(CHOOSENFACIALHAIRKEY); }
void CharacterStatsManager::SetSelectedColor(int val) { writePreference(CHOOSENCOLORKEY, val); }
int CharacterStatsManager::GetSelectedColor() const { return readPreference(CHOOSENCOLORKEY); }
void CharacterStatsManager::SetSelectedGloveColor(int val) { writePreference(CHOOSENGLOVECOLORKEY, val); }
int CharacterStatsManager::GetSelectedGloveColor() const { return readPreference(CHOOSENGLOVECOLORKEY); }
void CharacterStatsManager::SetSelectedPantColor(int val) { writePreference(CHOOSENPANTCOLORKEY, val); }
int CharacterStatsManager::GetSelectedPantColor() const { return readPreference(CHOOSENPANTCOLORKEY); }
void CharacterStatsManager::SetSelectedTopColor(int val) { writePreference(CHOOSETOPCOLORKEY, val); }
int CharacterStatsManager::GetSelectedTopColor() const { return readPreference(CHOOSETOPCOLORKEY); }
void CharacterStatsManager::SetSelectedTrunkpColor(int val) { writePreference(CHOOSENTRUNKCOLORKEY, val); }
int CharacterStatsManager::GetSelectedTrunkColor() const { return readPreference(CHOOSENTRUNKCOLORKEY); }
void CharacterStatsManager::SetSelectedShoeColor(int val) { writePreference(CHOOSENSHOECOLORKEY, val); }
int CharacterStatsManager::GetSelectedShoeColor() const { return readPreference(CHOOSENSHOECOLORKEY); }
void CharacterStatsManager::SetSelectedHat(int val) { writePreference(CHOOSENHAT, val); }
int CharacterStatsManager::GetSelectedHat() const { return readPreference(CHOOSENHAT); }

// Replaces the total instead of adding to it, so a payout must read first: with 120 owned and a
// score of 30, the caller writes 150.
void CharacterStatsManager::SetOwnedMoney(int val) { writePreference(OWNEDMONEYKEY, val); }
int CharacterStatsManager::GetOwnedMoney() const { return readPreference(OWNEDMONEYKEY); }
