// The character and settings stores and the per-fighter key names, through the real
// preferences store and its file.
#include "engine/core/Engine.h"
#include "engine/services/Preferences.h"
#include "game/match/CharacterSaver.h"
#include "game/match/CharacterStatsManager.h"
#include "game/match/SettingValueManager.h"
#include "tests/services/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One store operation pair and the key it must touch.
struct Operation {
    // A view, not a copy: the keys passed to op are string literals, which outlive the table.
    std::string_view key;
    double fresh;  // what the getter reads on a fresh store
    // Chooses both the value the test writes and whether the file is read back with getFloat or
    // getInt.
    bool isFloat;
    // Values travel as double, which holds any 32-bit int or float exactly, so one table serves
    // both types without rounding.
    std::function<void(double)> set;
    std::function<double()> get;
};

// V is deduced from the setter and the getter together, so a pair that disagrees on its type does
// not compile. The lambdas hold a reference to the store, so an Operation must not be used after
// its store is gone.
template <class Store, class V>
Operation op(std::string_view key, double fresh, Store& store, void (Store::*set)(V), V (Store::*get)() const) {
    return {key, fresh, std::is_same_v<V, float>, [&store, set](double v) { (store.*set)(V(v)); },
            [&store, get] { return double((store.*get)()); }};
}

// GoogleTest builds a new fixture for each test, so engine, managers and saver start afresh every
// time.
class StoresTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so the managers exist before the path is set. This
    // works because the stores follow a later change of the shared path, as the per-key test also
    // needs.
    void SetUp() override { kn::Preferences::shared().setPath(scratch / "prefs"); }

    // Keys are spelt exactly as stored, so CHOOSETOPCOLORKEY without its N must stay that way or
    // saved values would be missed. The nine saver entries repeat stats keys on purpose: by
    // default both classes reach the same stored value.
    std::vector<Operation> operations() {
        using Stats = CharacterStatsManager;
        using Settings = SettingValueManager;
        using Saver = CharacterSaver;
        Stats& s = *stats;
        Settings& g = *settings;
        Saver& c = saver;
        return {
            op("PUNCHDAMAGEKEY", 0, s, &Stats::SetPunchDamage, &Stats::GetPunchDamage),
            op("KICKDAMAGEKEY", 0, s, &Stats::SetKickDamage, &Stats::GetKickDamage),
            op("PUNCHFORCEKEY", 0, s, &Stats::SetPunchForce, &Stats::GetPunchForce),
            op("KICKFORCEKEY", 0, s, &Stats::SetKickForce, &Stats::GetKickForce),
            op("HPKEY", 0, s, &Stats::SetHP, &Stats::GetHP),
            op("RESISTANCEKEY", 0, s, &Stats::SetResist, &Stats::GetResist),
            op("CURRENTLEVELKEY", 1, s, &Stats::SetCurrentLevel, &Stats::GetCurrentLevel),
            op("CURRENTWAVEKEY", 0, s, &Stats::SetCurrentWave, &Stats::GetCurrentWave),
            op("CHOOSENCHARACTERKEY", 0, s, &Stats::SetSelectedCharacter, &Stats::GetSelectedCharacter),
            op("CHOOSENHAIRKEY", 0, s, &Stats::SetSelectedHair, &Stats::GetSelectedHair),
            op("CHOOSENFACIALHAIRKEY", 0, s, &Stats::SetSelectedFacialHair, &Stats::GetSelectedFacialHair),
            op("CHOOSENCOLORKEY", 0, s, &Stats::SetSelectedColor, &Stats::GetSelectedColor),
            op("CHOOSENGLOVECOLORKEY", 0, s, &Stats::SetSelectedGloveColor, &Stats::GetSelectedGloveColor),
            op("CHOOSENPANTCOLORKEY", 0, s, &Stats::SetSelectedPantColor, &Stats::GetSelectedPantColor),
            op("CHOOSETOPCOLORKEY", 0, s, &Stats::SetSelectedTopColor, &Stats::GetSelectedTopColor),
            op("CHOOSENTRUNKCOLORKEY", 0, s, &Stats::SetSelectedTrunkpColor, &Stats::GetSelectedTrunkColor),
            op("CHOOSENSHOECOLORKEY", 0, s, &Stats::SetSelectedShoeColor, &Stats::GetSelectedShoeColor),
            op("CHOOSENHAT", 1, s, &Stats::SetSelectedHat, &Stats::GetSelectedHat),
            op("OWNEDMONEYKEY", 3000, s, &Stats::SetOwnedMoney, &Stats::GetOwnedMoney),
            op("SELECTEDGRAPHICSKEY", 0, g, &Settings::SetCurrentGraphics, &Settings::GetCurrentGraphics),
            op("CURRENTVOLUMEMUSIC", 1.0, g, &Settings::SetCurrentMusicVolume, &Settings::GetCurrentMusicVolume),
            op("CURRENTVOLUMESFX", 1.0, g, &Settings::SetCurrentSFXVolume, &Settings::GetCurrentSFXVolume),
            op("CHOOSENHAIRKEY", 0, c, &Saver::SetSelectedHair, &Saver::GetSelectedHair),
            op("CHOOSENFACIALHAIRKEY", 0, c, &Saver::SetSelectedFacialHair, &Saver::GetSelectedFacialHair),
            op("CHOOSENCOLORKEY", 0, c, &Saver::SetSelectedColor, &Saver::GetSelectedColor),
            op("CHOOSENGLOVECOLORKEY", 0, c, &Saver::SetSelectedGloveColor, &Saver::GetSelectedGloveColor),
            op("CHOOSENPANTCOLORKEY", 0, c, &Saver::SetSelectedPantColor, &Saver::GetSelectedPantColor),
            op("CHOOSETOPCOLORKEY", 0, c, &Saver::SetSelectedTopColor, &Saver::GetSelectedTopColor),
            op("CHOOSENTRUNKCOLORKEY", 0, c, &Saver::SetSelectedTrunkpColor, &Saver::GetSelectedTrunkColor),
            op("CHOOSENSHOECOLORKEY", 0, c, &Saver::SetSelectedShoeColor, &Saver::GetSelectedShoeColor),
            op("CHOOSENHAT", 1, c, &Saver::SetSelectedHat, &Saver::GetSelectedHat),
        };
    }

    // Declaration order matters here. The engine must exist before the three members after it are
    // initialised from it, and since members are destroyed in reverse, it goes before the folder
    // does.
    kn::test::ScratchFolder scratch;
    kn::Engine engine;
    // These two pointers and the saver reference own nothing; the components belong to the
    // engine's objects.
    CharacterStatsManager* stats = CharacterStatsManager::GetInstance();
    SettingValueManager* settings = SettingValueManager::GetInstance();
    CharacterSaver& saver = engine.createObject("Fighter").addComponent<CharacterSaver>();
};

TEST_F(StoresTest, AFreshInstallationReadsTheDefaults) {
    for (const Operation& o : operations()) {
        SCOPED_TRACE(o.key);
        EXPECT_EQ(o.get(), o.fresh);
    }
    EXPECT_FALSE(fs::exists(scratch / "prefs")) << "reading writes nothing";
}

TEST_F(StoresTest, EachOperationTouchesItsOwnKeyWithItsOwnType) {
    std::vector<Operation> all = operations();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Operation& o = all[i];
        SCOPED_TRACE(o.key);
        // A new file for each index starts empty, so a key found in it was written by this one
        // setter.
        const fs::path file = scratch / ("prefs-" + std::to_string(i));
        kn::Preferences::shared().setPath(file);
        // The index makes values differ between entries and keeps them clear of the entry's
        // default. Quarters are exact in float, and the fraction would be lost if a float passed
        // through an int: the music volume, at index 20, gets 20.25.
        const double value = o.isFloat ? 0.25 + double(i) : 7.0 + double(i);
        o.set(value);
        EXPECT_EQ(o.get(), value);

        // A separate Preferences object reads the file itself, so the setter must have saved to
        // disk and not only changed the shared store in memory.
        kn::Preferences disk(file);
        if (o.isFloat) {
            // The loop never writes -1, so a missing key cannot pass as a match.
            EXPECT_EQ(disk.getFloat(o.key, -1), float(value));
        } else {
            EXPECT_EQ(disk.getInt(o.key, -1), int(value));
        }
        for (const Operation& other : all) {
            // Compared by key text, not by index: when the stats manager sets CHOOSENHAIRKEY, the
            // saver's entry for that same key is rightly present too.
            if (other.key != o.key) {
                EXPECT_FALSE(disk.hasKey(other.key)) << other.key;
            }
        }
    }
}

TEST_F(StoresTest, SettersStoreWhatTheyAreGivenUnchecked) {
    stats->SetOwnedMoney(-5);
    stats->SetSelectedCharacter(999);
    stats->SetCurrentLevel(0);
    settings->SetCurrentMusicVolume(7.5f);
    settings->SetCurrentGraphics(-1);
    kn::Preferences::shared().setPath(scratch / "prefs");  // read back from the file
    EXPECT_EQ(stats->GetOwnedMoney(), -5);
    EXPECT_EQ(stats->GetSelectedCharacter(), 999);
    // A stored 0 has to win over the default of 1, which stands in for a missing key and not for a
    // zero.
    EXPECT_EQ(stats->GetCurrentLevel(), 0);
    EXPECT_EQ(settings->GetCurrentMusicVolume(), 7.5f);
    EXPECT_EQ(settings->GetCurrentGraphics(), -1);
}

TEST_F(StoresTest, TheTrunkSetterWithItsOwnSpellingFeedsTheTrunkGetter) {
    stats->SetSelectedTrunkpColor(3);
    EXPECT_EQ(stats->GetSelectedTrunkColor(), 3);
    // Read through another component, so the 3 must come from the store and not from a field of
    // the stats manager.
    EXPECT_EQ(saver.GetSelectedTrunkColor(), 3) << "the saver's default key is the same";
}

TEST_F(StoresTest, ASaverWithItsOwnKeyNamesKeepsItsChoicesApart) {
    CharacterSaver& second = engine.createObject("Second Fighter").addComponent<CharacterSaver>();
    // The key names are fields of each saver, read when a getter or setter is called, so renaming
    // them here takes effect at once and leaves the first saver on its defaults.
    second.CHOOSENHAIRKEY = "P2HAIRKEY";
    second.CHOOSENHAT = "P2HAT";
    second.SetSelectedHair(4);
    EXPECT_EQ(second.GetSelectedHair(), 4);
    EXPECT_EQ(second.GetSelectedHat(), 1) << "a renamed key keeps its default";
    EXPECT_EQ(saver.GetSelectedHair(), 0);
    EXPECT_EQ(stats->GetSelectedHair(), 0);

    kn::Preferences disk(scratch / "prefs");
    EXPECT_EQ(disk.getInt("P2HAIRKEY", -1), 4);
    // The zeros read above could also come from a stored 0. The absent key shows that nothing was
    // written under the default name.
    EXPECT_FALSE(disk.hasKey("CHOOSENHAIRKEY"));
}

}  // namespace
