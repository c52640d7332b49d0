/*
 * Holds the preferences in a map that is filled from the file at first use and written back whole
 * after a change. Getters and setters go through values(), which runs load() once per path; set()
 * calls save() only when the type or the bits differ. A file that cannot be used leaves the map
 * empty. Two flags steer later saves: one bars them when that file could not be moved, the other
 * keeps repeated failures quiet.
 */
#include "engine/services/Preferences.h"

#include "engine/services/PreferencesFile.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace kn {

namespace fs = std::filesystem;

static_assert(sizeof(int) == sizeof(std::int32_t), "stored integers are 32 bits wide");

namespace {

// Floats compare by their bits, so that storing -0 over 0 is a change and NaN over NaN is not.
bool sameBits(const PreferenceValue& a, const PreferenceValue& b) {
    // A change of type is a change even at equal value: int 1 over float 1 gets saved. Past this
    // line both hold the same type, so the std::get calls below cannot throw.
    if (a.index() != b.index()) return false;
    if (auto* number = std::get_if<std::int32_t>(&a)) return *number == std::get<std::int32_t>(b);
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

}  // namespace

Preferences& Preferences::shared() {
    // Built at the first call, so the environment is read then and not again; later changes to it
    // have no effect on this store.
    static Preferences store(defaultPath());
    return store;
}

fs::path Preferences::defaultPath() {
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* file = std::getenv("KINETRA_PREFS"); file && *file) return file;
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;  // a relative value is not a valid XDG folder and is passed over
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = fs::path(home) / ".config";
    } else {
        return {};
    }
    return config / "kinetra" / "prefs";
}

Preferences::Preferences(fs::path file) : path_(std::move(file)) {}

void Preferences::setPath(fs::path file) {
    path_ = std::move(file);
    // The flags go with the values, since they describe the previous file. Clearing loaded_ makes
    // the next values() call read the new one.
    values_.clear();
    loaded_ = false;
    keepFileAsItIs_ = false;
    saveFailureReported_ = false;
}

int Preferences::getInt(std::string_view key, int fallback) { return get<std::int32_t>(key, fallback); }

float Preferences::getFloat(std::string_view key, float fallback) { return get<float>(key, fallback); }

bool Preferences::hasKey(std::string_view key) { return values().contains(key); }

void Preferences::setInt(std::string_view key, int value) { set(key, std::int32_t(value)); }

void Preferences::setFloat(std::string_view key, float value) { set(key, value); }

template <class V>
V Preferences::get(std::string_view key, V fallback) {
    // values() has to come before values_ is touched directly, since the first call fills the map.
    auto found = values().find(key);
    if (found == values_.end()) return fallback;
    const V* value = std::get_if<V>(&found->second);
    // No conversion takes place: an int 3 asked for with getFloat gives the fallback, not 3.0.
    return value ? *value : fallback;
}

void Preferences::set(std::string_view key, PreferenceValue value) {
    auto found = values().find(key);
    if (found != values_.end() && sameBits(found->second, value)) return;  // nothing new to save
    values_.insert_or_assign(std::string(key), value);
    save();
}

const PreferenceValues& Preferences::values() {
    if (!loaded_) load();
    return values_;
}

void Preferences::load() {
    // Set before reading, so that a failed load is not tried again, and reported again, at each
    // access.
    loaded_ = true;
    if (path_.empty()) return;
    PreferencesFileText file = readPreferencesFile(path_);
    if (!file.exists) return;  // a fresh installation: every key reads its default

    std::string problem;
    if (!file.error.empty()) {
        problem = "could not be read (" + file.error + ")";
    } else {
        ParsedPreferences parsed = parsePreferences(file.text);
        if (parsed.error.empty()) {
            values_ = std::move(parsed.values);
            return;
        }
        problem = "is damaged (" + parsed.error + ")";
    }

    // Keep the old file for whoever wants to repair it, and start over from the defaults.
    std::cerr << "kinetra: preferences file " << path_ << " " << problem << "; ";
    // A file that exists but cannot be read comes here too, not just a damaged one. Once it has
    // moved, its path is free and the next save starts a new file there.
    SetAside aside = setPreferencesFileAside(path_);
    if (aside.error.empty()) {
        std::cerr << "kept it as " << aside.movedTo << " and started from the defaults\n";
    } else {
        keepFileAsItIs_ = true;
        std::cerr << "could not set it aside (" << aside.error
                  << "), so it stays as it is; the defaults apply and changes are not saved this run\n";
    }
}

void Preferences::save() {
    // Silent, because load() has already said that changes are not saved. set() has still updated
    // the map, so the value holds until the game quits or setPath is called.
    if (keepFileAsItIs_) return;
    // A store without a path takes the same route as a failed write, so the player hears of it
    // once, at the first change.
    std::string error = path_.empty() ? "none of KINETRA_PREFS, XDG_CONFIG_HOME and HOME is set"
                                      : writePreferencesFile(path_, formatPreferences(values_));
    if (error.empty()) {
        saveFailureReported_ = false;  // a later failure is news again
        return;
    }
    if (saveFailureReported_) return;
    saveFailureReported_ = true;
    std::cerr << "kinetra: cannot save preferences";
    if (!path_.empty()) std::cerr << " to " << path_;
    std::cerr << " (" << error << "); changes are kept until the game quits\n";
}

}  // namespace kn
