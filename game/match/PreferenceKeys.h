#pragma once
// Every preferences key the game stores, its type, and the value it reads as before it was
// ever written. The preferences store is the game's only persistent data.
#include <string_view>

template <class V>
struct PreferenceKey {
    std::string_view name;
    V fallback;  // read while the key has never been written
};

namespace PreferenceKeys {

// Progress and selections (CharacterStatsManager, CharacterSaver).
inline constexpr PreferenceKey<int> CURRENTLEVELKEY{"CURRENTLEVELKEY", 1};
inline constexpr PreferenceKey<int> CURRENTWAVEKEY{"CURRENTWAVEKEY", 0};  // 0 or less: no count drawn yet
inline constexpr PreferenceKey<int> OWNEDMONEYKEY{"OWNEDMONEYKEY", 3000};
inline constexpr PreferenceKey<int> CHOOSENCHARACTERKEY{"CHOOSENCHARACTERKEY", 0};
inline constexpr PreferenceKey<int> CHOOSENCOLORKEY{"CHOOSENCOLORKEY", 0};  // skin colour
inline constexpr PreferenceKey<int> CHOOSENHAIRKEY{"CHOOSENHAIRKEY", 0};
inline constexpr PreferenceKey<int> CHOOSENFACIALHAIRKEY{"CHOOSENFACIALHAIRKEY", 0};
inline constexpr PreferenceKey<int> CHOOSENGLOVECOLORKEY{"CHOOSENGLOVECOLORKEY", 0};
inline constexpr PreferenceKey<int> CHOOSETOPCOLORKEY{"CHOOSETOPCOLORKEY", 0};  // spelled without the N
inline constexpr PreferenceKey<int> CHOOSENPANTCOLORKEY{"CHOOSENPANTCOLORKEY", 0};
inline constexpr PreferenceKey<int> CHOOSENTRUNKCOLORKEY{"CHOOSENTRUNKCOLORKEY", 0};
inline constexpr PreferenceKey<int> CHOOSENSHOECOLORKEY{"CHOOSENSHOECOLORKEY", 0};
inline constexpr PreferenceKey<int> CHOOSENHAT{"CHOOSENHAT", 1};  // 0 shows the helmet, anything else hides it

// Statistic values.
inline constexpr PreferenceKey<float> PUNCHDAMAGEKEY{"PUNCHDAMAGEKEY", 0};
inline constexpr PreferenceKey<float> KICKDAMAGEKEY{"KICKDAMAGEKEY", 0};
inline constexpr PreferenceKey<float> PUNCHFORCEKEY{"PUNCHFORCEKEY", 0};
inline constexpr PreferenceKey<float> KICKFORCEKEY{"KICKFORCEKEY", 0};
inline constexpr PreferenceKey<float> HPKEY{"HPKEY", 0};
inline constexpr PreferenceKey<float> RESISTANCEKEY{"RESISTANCEKEY", 0};

// Settings (SettingValueManager).
inline constexpr PreferenceKey<int> SELECTEDGRAPHICSKEY{"SELECTEDGRAPHICSKEY", 0};  // 0 low, 1 medium, 2 high
inline constexpr PreferenceKey<float> CURRENTVOLUMEMUSIC{"CURRENTVOLUMEMUSIC", 1.0f};  // 0 to 1
inline constexpr PreferenceKey<float> CURRENTVOLUMESFX{"CURRENTVOLUMESFX", 1.0f};      // 0 to 1

// Reward counter of the rewarded-interstitial advertisement.
inline constexpr PreferenceKey<int> MILKOWNEDTAG{"MILKOWNEDTAG", 10};

// The unlock flag of one shop item, stored under its ItemLock's PERFNAME: non-zero is unlocked.
constexpr PreferenceKey<int> itemLock(std::string_view perfName) { return {perfName, 0}; }

}  // namespace PreferenceKeys

// Through the preferences store of this run. Stores write what they are given, unchecked.
int readPreference(const PreferenceKey<int>& key);
float readPreference(const PreferenceKey<float>& key);
void writePreference(const PreferenceKey<int>& key, int value);
void writePreference(const PreferenceKey<float>& key, float value);
