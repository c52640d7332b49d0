/*
 * Passes each setting straight to the preferences store under its own key, without a range check.
 * A setter only stores its value; applyStoredSettings is what brings the stored effects volume to
 * the listener.
 */
#include "game/match/SettingValueManager.h"

#include "engine/audio/AudioListener.h"

#include "game/match/PreferenceKeys.h"

using namespace PreferenceKeys;

void SettingValueManager::SetCurrentGraphics(int val) { writePreference(SELECTEDGRAPHICSKEY, val); }
int SettingValueManager::GetCurrentGraphics() const { return readPreference(SELECTEDGRAPHICSKEY); }
void SettingValueManager::SetCurrentMusicVolume(float val) { writePreference(CURRENTVOLUMEMUSIC, val); }
float SettingValueManager::GetCurrentMusicVolume() const { return readPreference(CURRENTVOLUMEMUSIC); }
void SettingValueManager::SetCurrentSFXVolume(float val) { writePreference(CURRENTVOLUMESFX, val); }
float SettingValueManager::GetCurrentSFXVolume() const { return readPreference(CURRENTVOLUMESFX); }

void SettingValueManager::onStart() { engine().markSurvivor(object()); }

// With nothing stored yet the key's fallback of 1.0 is what the listener gets.
void applyStoredSettings(kn::Engine& engine) { kn::AudioListener::setVolume(engine, readPreference(CURRENTVOLUMESFX)); }
