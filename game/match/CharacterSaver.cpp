/*
 * Reads and writes a fighter's appearance choices as integers in the shared preferences. Each
 * setter and its getter go through the two helpers below with the same key name held by the
 * object, which is what makes a saved choice come back. Nothing is cached here, so a getter asks
 * the preferences anew on each call.
 */
#include "game/match/CharacterSaver.h"

#include "engine/services/Preferences.h"

namespace {

// A choice under this fighter's own key name, with the default of the standard key.
int readChoice(const std::string& name, const PreferenceKey<int>& standard) {
    // Only the fallback of standard is used, not its own name: fighters with different key names
    // keep separate choices but share one default.
    return kn::Preferences::shared().getInt(name, standard.fallback);
}

// val is passed on as given; keeping it within the range of choices is up to the caller.
void writeChoice(const std::string& name, int val) { kn::Preferences::shared().setInt(name, val); }

}  // namespace

void CharacterSaver::SetSelectedHair(int val) { writeChoice(CHOOSENHAIRKEY, val); }
int CharacterSaver::GetSelectedHair() const { return readChoice(CHOOSENHAIRKEY, PreferenceKeys::CHOOSENHAIRKEY); }
void CharacterSaver::SetSelectedFacialHair(int val) { writeChoice(CHOOSENFACIALHAIRKEY, val); }
int CharacterSaver::GetSelectedFacialHair() const {
    return readChoice(CHOOSENFACIALHAIRKEY, PreferenceKeys::CHOOSENFACIALHAIRKEY);
}
void CharacterSaver::SetSelectedColor(int val) { writeChoice(CHOOSENCOLORKEY, val); }
int CharacterSaver::GetSelectedColor() const { return readChoice(CHOOSENCOLORKEY, PreferenceKeys::CHOOSENCOLORKEY); }
void CharacterSaver::SetSelectedGloveColor(int val) { writeChoice(CHOOSENGLOVECOLORKEY, val); }
int CharacterSaver::GetSelectedGloveColor() const {
    return readChoice(CHOOSENGLOVECOLORKEY, PreferenceKeys::CHOOSENGLOVECOLORKEY);
}
void CharacterSaver::SetSelectedPantColor(int val) { writeChoice(CHOOSENPANTCOLORKEY, val); }
int CharacterSaver::GetSelectedPantColor() const {
    return readChoice(CHOOSENPANTCOLORKEY, PreferenceKeys::CHOOSENPANTCOLORKEY);
}
void CharacterSaver::SetSelectedTopColor(int val) { writeChoice(CHOOSETOPCOLORKEY, val); }
int CharacterSaver::GetSelectedTopColor() const {
    return readChoice(CHOOSETOPCOLORKEY, PreferenceKeys::CHOOSETOPCOLORKEY);
}
// Pairs with GetSelectedTrunkColor despite the extra p: both use CHOOSENTRUNKCOLORKEY, and
// changing the key in one alone would part them.
void CharacterSaver::SetSelectedTrunkpColor(int val) { writeChoice(CHOOSENTRUNKCOLORKEY, val); }
int CharacterSaver::GetSelectedTrunkColor() const {
    return readChoice(CHOOSENTRUNKCOLORKEY, PreferenceKeys::CHOOSENTRUNKCOLORKEY);
}
void CharacterSaver::SetSelectedShoeColor(int val) { writeChoice(CHOOSENSHOECOLORKEY, val); }
int CharacterSaver::GetSelectedShoeColor() const {
    return readChoice(CHOOSENSHOECOLORKEY, PreferenceKeys::CHOOSENSHOECOLORKEY);
}
void CharacterSaver::SetSelectedHat(int val) { writeChoice(CHOOSENHAT, val); }
int CharacterSaver::GetSelectedHat() const { return readChoice(CHOOSENHAT, PreferenceKeys::CHOOSENHAT); }
