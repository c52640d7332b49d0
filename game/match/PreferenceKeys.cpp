/*
 * Passes typed keys to the run's shared preferences store: the key's type picks the int or float
 * overload, and a read hands over the key's own fallback.
 */
#include "game/match/PreferenceKeys.h"

#include "engine/services/Preferences.h"

int readPreference(const PreferenceKey<int>& key) { return kn::Preferences::shared().getInt(key.name, key.fallback); }

float readPreference(const PreferenceKey<float>& key) {
    return kn::Preferences::shared().getFloat(key.name, key.fallback);
}

void writePreference(const PreferenceKey<int>& key, int value) { kn::Preferences::shared().setInt(key.name, value); }

void writePreference(const PreferenceKey<float>& key, float value) {
    kn::Preferences::shared().setFloat(key.name, value);
}
