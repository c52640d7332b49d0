/*
 * Turns a sound's name into a shared clip through a fixed table of names, sample counts and
 * synthesis functions. get() looks among the clips already made, then in the table, and wraps the
 * entry in a clip that holds the function without running it. The other lookups read the same
 * table, so a sound added there is known to all of them.
 */
#include "engine/audio/ClipLibrary.h"

#include "engine/audio/SynthesisedClips.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace kn {

namespace {

// Each sound with how many samples it makes (Clips.EveryClipSoundsCleanly holds them to it),
// so that a silent run knows its length without making it.
struct Recipe {
    const char* name;
    // Divided by the clip's sample rate this gives its length: 15435 / 44100 = 0.35 s for punch1.
    // Sources time the sound by this count, not by the samples made.
    std::size_t samples;
    std::function<synth::Buffer()> make;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> table{
        {"punch1", 15435, [] { return clips::punch(1); }},
        {"punch2", 15435, [] { return clips::punch(2); }},
        {"punch3", 15435, [] { return clips::punch(3); }},
        {"kick1", 19845, [] { return clips::kick(1); }},
        {"kick2", 19845, [] { return clips::kick(2); }},
        {"kick3", 19845, [] { return clips::kick(3); }},
        {"whoosh1", 18522, [] { return clips::whoosh(1); }},
        {"whoosh2", 14112, [] { return clips::whoosh(2); }},
        {"knockout", 70560, [] { return clips::knockout(); }},
        {"dismember1", 30870, [] { return clips::dismember(1); }},
        {"dismember2", 30870, [] { return clips::dismember(2); }},
        {"jump1", 13230, [] { return clips::jump(1); }},
        {"jump2", 13230, [] { return clips::jump(2); }},
        {"click1", 3528, [] { return clips::click(1); }},
        {"click2", 3528, [] { return clips::click(2); }},
        {"chime", 56889, [] { return clips::chime(); }},
        {"spawn", 48510, [] { return clips::spawn(); }},
        {"reset", 30870, [] { return clips::reset(); }},
        {"gunshot1", 39690, [] { return clips::gunshot(1); }},
        {"gunshot2", 39690, [] { return clips::gunshot(2); }},
        {"shell1", 19404, [] { return clips::shellClink(1); }},
        {"shell2", 19404, [] { return clips::shellClink(2); }},
        {"spark", 22050, [] { return clips::spark(); }},
        {"music", 441000, [] { return clips::musicLoop(); }},
    };
    return table;
}

// Matches the whole name, so "punch" finds nothing although "punch1" does; null means unknown.
const Recipe* findRecipe(std::string_view name) {
    for (auto& r : recipes())
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

ClipHandle ClipLibrary::get(std::string_view name) {
    // Keeps a reference to each clip for the rest of the run, so repeated calls share one clip and
    // its samples are made at most once. std::less<> lets find take a string_view without building
    // a string.
    static std::map<std::string, ClipHandle, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    const Recipe* recipe = findRecipe(name);
    if (!recipe) throw std::invalid_argument("no sound named \"" + std::string(name) + "\" in the clip library");
    auto clip = std::make_shared<AudioClip>(recipe->name, recipe->samples, recipe->make);
    return made.emplace(clip->name, std::move(clip)).first->second;
}

bool ClipLibrary::has(std::string_view name) { return findRecipe(name) != nullptr; }

std::vector<std::string> ClipLibrary::names() {
    std::vector<std::string> all;
    for (auto& r : recipes()) all.emplace_back(r.name);
    return all;
}

// Goes by leading letters alone, in table order: "s" would give spawn, shell1, shell2 and spark.
// No match gives an empty list, not an exception.
std::vector<ClipHandle> ClipLibrary::family(std::string_view prefix) {
    std::vector<ClipHandle> found;
    for (auto& r : recipes())
        if (std::string_view(r.name).starts_with(prefix)) found.push_back(get(r.name));
    return found;
}

}  // namespace kn
