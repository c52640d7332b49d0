#pragma once
// The player's preferences: 32-bit integers and floats under string keys, kept across runs in
// one human-readable file per user. A set is on disk when it returns: the game sets values
// rarely (a purchase, a won match, a settings change), and a value saved at once cannot be lost
// to a crash later in the run. Main thread only.
//
// Problems never stop the game: a damaged file is moved aside and the defaults apply; when
// the file cannot be written, values live on in memory until the run ends. Each says so once
// on standard error.
#include "engine/services/PreferencesFormat.h"

#include <filesystem>
#include <string_view>

namespace kn {

class Preferences {
public:
    // The store of this process, on defaultPath() until setPath points it elsewhere.
    static Preferences& shared();
    // $KINETRA_PREFS, else $XDG_CONFIG_HOME/kinetra/prefs, else ~/.config/kinetra/prefs;
    // empty when none of these is set, and the store then lives in memory only.
    static std::filesystem::path defaultPath();

    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Points the store at another file (the runner's --prefs), read at the next use. The
    // values of the previous file are dropped, not copied over.
    void setPath(std::filesystem::path file);

    // The stored value, or fallback when the key was never written or holds the other type.
    int getInt(std::string_view key, int fallback);
    float getFloat(std::string_view key, float fallback);
    bool hasKey(std::string_view key);

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

private:
    template <class V>
    V get(std::string_view key, V fallback);
    void set(std::string_view key, PreferenceValue value);
    const PreferenceValues& values();
    void load();
    void save();

    std::filesystem::path path_;
    PreferenceValues values_;
    bool loaded_ = false;
    bool keepFileAsItIs_ = false;  // a damaged file that could not be moved aside is never overwritten
    bool saveFailureReported_ = false;
};

}  // namespace kn
