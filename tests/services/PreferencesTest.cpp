// The preferences store through real files: what it keeps, how it reads back, and what it does
// with a damaged file or a folder it cannot write.
#include "engine/services/Preferences.h"
#include "tests/services/ScratchFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

namespace kn::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so texts can be compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is closed when the statement ends and a store opened next
// sees the whole text. Old content is replaced, and the view's length lets NUL bytes through.
void writeText(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Looks at one level only and in no set order, so tests use the count, or the entry when there is
// exactly one.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    return found;
}

std::size_t occurrences(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The file's path is built from the scratch folder, so the folder must be declared first. Nothing
// exists at that path until a test saves or writes there.
class PreferencesTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    fs::path file = scratch / "prefs";
};

TEST_F(PreferencesTest, MissingKeysReadTheirFallbackAndEachKeyKeepsItsType) {
    Preferences store(file);
    EXPECT_EQ(store.getInt("OWNEDMONEYKEY", 3000), 3000);
    EXPECT_EQ(store.getFloat("CURRENTVOLUMEMUSIC", 1.0f), 1.0f);
    EXPECT_FALSE(store.hasKey("OWNEDMONEYKEY"));
    EXPECT_FALSE(fs::exists(file)) << "reading alone writes nothing";

    store.setFloat("A", 2.5f);
    store.setInt("B", 7);
    // Runs on the store that made the settings and then on one opened from the file, so memory and
    // disk must give the same answers. The fallbacks differ from the stored values, so a fallback
    // cannot pass for a hit.
    auto expectStored = [](Preferences& reader) {
        EXPECT_EQ(reader.getFloat("A", 0), 2.5f);
        EXPECT_EQ(reader.getInt("A", -1), -1) << "a float is not read as an int";
        EXPECT_EQ(reader.getInt("B", 0), 7);
        EXPECT_EQ(reader.getFloat("B", -1), -1) << "an int is not read as a float";
        EXPECT_TRUE(reader.hasKey("A"));
    };
    expectStored(store);
    // The first store is still alive here, so the values must have reached the file in the setters
    // and not in a destructor.
    Preferences reopened(file);
    expectStored(reopened);

    store.setInt("A", 3);  // a new type replaces the old
    EXPECT_EQ(Preferences(file).getInt("A", 0), 3);
}

TEST_F(PreferencesTest, TheFileIsOneReadableLinePerSetting) {
    Preferences store(file);
    store.setInt("OWNEDMONEYKEY", -5);
    store.setFloat("CURRENTVOLUMEMUSIC", 0.75f);
    // The volume was set last but stands first: the lines are expected in key order, not in the
    // order of the calls.
    EXPECT_EQ(readText(file),
              "kinetra-preferences 2\n"
              "# type \"key\" value, one setting a line\n"
              "float \"CURRENTVOLUMEMUSIC\" 0.75\n"
              "int \"OWNEDMONEYKEY\" -5\n"
              "end\n");
}

// A file cut at any byte is told from a whole one: every cut of a small file is reported and
// set aside, though most cuts leave every line readable. Files written before the end line
// (version 1) have none and still read without a word.
TEST_F(PreferencesTest, AFileCutAnywhereIsReportedAndOneWithoutAnEndLineFromBeforeIsNot) {
    {
        Preferences writer(file);
        writer.setInt("OWNEDMONEYKEY", 3000);
        writer.setFloat("CURRENTVOLUMEMUSIC", 0.75f);
        writer.setInt("CHOOSENHAT", 1);
    }
    const std::string whole = readText(file);
    for (std::size_t cut = 0; cut + 1 < whole.size(); ++cut) {  // the last cut loses only the final newline
        SCOPED_TRACE(cut);
        // A new folder for each cut keeps the file set aside in one round out of the next.
        ScratchFolder folder;
        writeText(folder / "prefs", whole.substr(0, cut));
        CapturedErrors errors;
        Preferences store(folder / "prefs");
        // The fallback is expected even when the cut falls after this setting's line: a damaged
        // file gives none of its values, not the ones that still parse.
        EXPECT_EQ(store.getInt("OWNEDMONEYKEY", -1), -1);
        EXPECT_NE(errors.text().find("is damaged"), std::string::npos) << errors.text();
    }
    struct Case {
        const char* what;
        std::string text;
        const char* complaint;  // none: reads with no word
    };
    const Case cases[] = {
        {"whole", whole, nullptr},
        {"version 1, no end line", "kinetra-preferences 1\nint \"OWNEDMONEYKEY\" 3000\n", nullptr},
        {"the end line without its newline", whole.substr(0, whole.size() - 1), nullptr},
        {"text after the end line", whole + "int \"OWNEDMONEYKEY\" 5\n", "line 7: text after the end line"},
        {"cut to a changed value", "kinetra-preferences 2\nint \"OWNEDMONEYKEY\" 30", "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        writeText(folder / "prefs", c.text);
        CapturedErrors errors;
        Preferences store(folder / "prefs");
        // A case with a complaint must fall back to -1, and one without must read the stored 3000.
        EXPECT_EQ(store.getInt("OWNEDMONEYKEY", -1), c.complaint ? -1 : 3000);
        if (c.complaint) {
            EXPECT_NE(errors.text().find(c.complaint), std::string::npos) << errors.text();
        } else {
            EXPECT_EQ(errors.text(), "");
        }
    }
}

// A save replaces the file a symbolic link names, not the link, and keeps the file's mode.
TEST_F(PreferencesTest, ASaveFollowsALinkAndKeepsTheFilesMode) {
    struct Case {
        const char* what;
        bool link, dangling;
        fs::perms mode;
    };
    const Case cases[] = {
        {"a link", true, false, fs::perms(0644)},
        {"a dangling link", true, true, fs::perms(0644)},
        {"a private file", false, false, fs::perms(0600)},
        {"a private file behind a link", true, false, fs::perms(0600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        fs::create_directories(folder / "real");
        const fs::path target = folder / "real" / "prefs";
        // The store is opened by this path, while the checks below look at the target. Without a
        // link the two are the same.
        const fs::path named = c.link ? folder / "prefs" : target;
        // For a dangling link the target is left out, so the save through the link has to create
        // it.
        if (!c.dangling) {
            Preferences(target).setInt("A", 1);
            // The mode is changed after the first save, so the second save has to carry it over to
            // the file it puts in place.
            fs::permissions(target, c.mode);
        }
        // A relative link is resolved from the folder that holds it, so this one leads to the
        // target above.
        if (c.link) fs::create_symlink("real/prefs", named);
        Preferences(named).setInt("A", 2);
        // The status is taken without following the link; a save that replaced the link by a plain
        // file would show here.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(named)), c.link);
        EXPECT_EQ(Preferences(target).getInt("A", -1), 2) << "the target holds the new value";
        // A dangling link had no earlier file whose mode could be kept, so there is nothing to
        // compare.
        if (!c.dangling) EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, c.mode);
        EXPECT_EQ(filesIn(folder / "real").size(), 1u) << "no temporary left behind";
    }
}

TEST_F(PreferencesTest, FloatsAndIntegersReadBackExactly) {
    const float kFloats[] = {0.1f,
                             1.0f / 3.0f,
                             1e-38f,
                             std::numeric_limits<float>::min(),         // smallest normal
                             std::numeric_limits<float>::denorm_min(),  // smallest denormal
                             1e-40f,                                    // a denormal in between
                             -0.0f,
                             0.0f,
                             16777216.0f,
                             123456.789f,
                             std::nextafter(1.0f, 2.0f),
                             std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    const int kInts[] = {0, -5, 3000, INT_MAX, INT_MIN};
    {
        Preferences writer(file);
        for (std::size_t i = 0; i < std::size(kFloats); ++i) writer.setFloat("f" + std::to_string(i), kFloats[i]);
        for (std::size_t i = 0; i < std::size(kInts); ++i) writer.setInt("i" + std::to_string(i), kInts[i]);
        writer.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        writer.setFloat("-nan", -std::numeric_limits<float>::quiet_NaN());
    }
    // The writer's scope has ended, so all that is read from here on comes from the file.
    Preferences reader(file);
    for (std::size_t i = 0; i < std::size(kFloats); ++i) {
        SCOPED_TRACE(kFloats[i]);
        // Bits are compared because -0.0f == 0.0f holds, and a lost sign would go unnoticed. The
        // fallback 42 is not in the list, so a missing key fails too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(reader.getFloat("f" + std::to_string(i), 42.0f)),
                  std::bit_cast<std::uint32_t>(kFloats[i]));
    }
    for (std::size_t i = 0; i < std::size(kInts); ++i) EXPECT_EQ(reader.getInt("i" + std::to_string(i), 42), kInts[i]);
    // A NaN never equals itself, so the test asks only that it is still a NaN and leaves its sign
    // and payload open. The fallback 0 would fail.
    EXPECT_TRUE(std::isnan(reader.getFloat("nan", 0)));
    EXPECT_TRUE(std::isnan(reader.getFloat("-nan", 0)));
}

// The key with a NUL is given its length, since a plain literal would end at the NUL. The literal
// before "de" is split because d and e are hex digits and would be taken into the escape.
TEST_F(PreferencesTest, AnyKeyFromGameDataReadsBackAsItself) {
    // Shop items are stored under names from game data; none may bleed into another line.
    const std::string kKeys[] = {"",
                                 " ",
                                 "Golden Gloves",
                                 "quote\"inside",
                                 "\"",
                                 "back\\slash",
                                 "\\x41",  // a literal backslash-x, not an escape
                                 "line\nbreak",
                                 "carriage\rreturn",
                                 "tab\t",
                                 std::string("nul\0byte", 8),
                                 "\x01\x7f",
                                 "\xc3\xbcnic\xc3\xb8" "de",
                                 "# not a comment",
                                 "int \"X\" 3"};
    {
        Preferences writer(file);
        // Each key gets its own number, so two keys that ran together in the file would show as a
        // wrong value for one of them.
        for (std::size_t i = 0; i < std::size(kKeys); ++i) writer.setInt(kKeys[i], int(i) + 100);
    }
    Preferences reader(file);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        SCOPED_TRACE(kKeys[i]);
        EXPECT_EQ(reader.getInt(kKeys[i], -1), int(i) + 100);
    }
    // X would appear if the last key were read as a setting line of its own, and A if the literal
    // \x41 were taken for an escape, 0x41 being the letter A.
    EXPECT_FALSE(reader.hasKey("X"));
    EXPECT_FALSE(reader.hasKey("A"));
}

TEST_F(PreferencesTest, HandEditedFilesStillRead) {
    struct Case {
        const char* what;
        std::string text;
        int expected;
    };
    // The version 1 header lets these texts do without an end line, so each case tests its own
    // oddity alone.
    const Case cases[] = {
        {"Windows line ends", "kinetra-preferences 1\r\nint \"A\" 5\r\n", 5},
        {"comments, blank lines, no final newline", "kinetra-preferences 1\n\n# mine\nint \"A\" 5", 5},
        {"a key given twice: the later wins", "kinetra-preferences 1\nint \"A\" 4\nint \"A\" 5\n", 5},
        {"header only", "kinetra-preferences 1\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One path serves all cases, which works because no file is set aside and each write
        // replaces the text before it.
        writeText(file, c.text);
        CapturedErrors errors;
        Preferences store(file);
        EXPECT_EQ(store.getInt("A", -1), c.expected);
        EXPECT_EQ(errors.text(), "");
        EXPECT_EQ(filesIn(scratch.path()).size(), 1u) << "nothing was set aside";
    }
}

TEST_F(PreferencesTest, ADamagedFileIsSetAsideAndTheDefaultsApply) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // With version 1 a missing end line is no fault, so the reason reported is the one each case
    // is about.
    const std::string header = "kinetra-preferences 1\n";
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"binary noise", std::string("\x7f" "ELF\x02\x01\0\0", 8), "line 1: not a preferences file"},
        {"another format", "OWNEDMONEYKEY=3000\n", "line 1: not a preferences file"},
        {"unknown type", header + "double \"A\" 1\n", "line 2: unknown type 'double'"},
        {"key not quoted", header + "int A 1\n", "line 2: the key is not in quotes"},
        {"cut off in the key", header + "int \"A\" 1\nint \"B", "line 3: the key has no closing quote"},
        {"bad escape", header + "int \"A\\q\" 1\n", "line 2: bad escape in the key"},
        {"no value", header + "int \"A\"\n", "line 2: no value after the key"},
        {"not a number", header + "int \"A\" 12abc\n", "line 2: '12abc' is not a 32-bit integer"},
        {"too large for 32 bits", header + "int \"A\" 2147483648\n", "line 2: '2147483648' is not a 32-bit integer"},
        {"too large for a float", header + "float \"A\" 1e39\n", "line 2: '1e39' is not a 32-bit float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const fs::path damaged = folder / "prefs";
        writeText(damaged, c.text);

        CapturedErrors errors;
        Preferences store(damaged);
        EXPECT_EQ(store.getInt("A", -1), -1);

        std::vector<fs::path> files = filesIn(folder.path());
        // One file in the folder means the damaged one was moved and not copied: its old name is
        // free again. The count must hold before the first entry is used.
        ASSERT_EQ(files.size(), 1u);
        const fs::path& aside = files[0];
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(aside.filename().string().rfind("prefs.damaged-", 0), 0u) << aside;
        EXPECT_EQ(readText(aside), c.text) << "the damaged file is kept as it was";
        EXPECT_NE(errors.text().find(damaged.string()), std::string::npos) << errors.text();
        EXPECT_NE(errors.text().find(aside.string()), std::string::npos) << errors.text();
        EXPECT_NE(errors.text().find(c.reason), std::string::npos) << errors.text();

        store.setInt("A", 9);  // a fresh file takes its place
        EXPECT_EQ(Preferences(damaged).getInt("A", -1), 9);
        // The new save must leave the file set aside untouched.
        EXPECT_EQ(readText(aside), c.text);
    }
}

TEST_F(PreferencesTest, AnUnreadableFileIsSetAsideToo) {
    fs::create_directory(file);  // reading a folder fails, as a file without read rights would
    CapturedErrors errors;
    Preferences store(file);
    EXPECT_EQ(store.getInt("A", -1), -1);
    EXPECT_NE(errors.text().find("could not be read"), std::string::npos) << errors.text();
    EXPECT_NE(errors.text().find(".damaged-"), std::string::npos) << errors.text();
    // The save can only work if the folder was moved out of the way, since a file cannot take the
    // name while a folder holds it.
    store.setInt("A", 1);
    EXPECT_EQ(Preferences(file).getInt("A", -1), 1);
}

TEST_F(PreferencesTest, AFileThatCannotBeWrittenIsReportedOnceAndValuesLiveOn) {
    // A plain file in the middle of a path stops folders from being created below it whatever the
    // user's rights, so the case also fails as wanted when run as root.
    writeText(scratch / "occupied", "a file where the folder should be");
    struct Case {
        const char* what;
        fs::path file;
        const char* reason;
    };
    const Case cases[] = {
        {"folder is a file", scratch / "occupied" / "kinetra" / "prefs", "create folder"},
        {"no place at all", fs::path(), "none of KINETRA_PREFS, XDG_CONFIG_HOME and HOME is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedErrors errors;
        Preferences store(c.file);
        // Six settings follow one another here and each fails to save, but the message may appear
        // once. The latest values must still be readable from memory.
        for (int gold = 1; gold <= 5; ++gold) store.setInt("OWNEDMONEYKEY", gold);
        store.setFloat("CURRENTVOLUMEMUSIC", 0.5f);
        EXPECT_EQ(store.getInt("OWNEDMONEYKEY", 0), 5);
        EXPECT_EQ(store.getFloat("CURRENTVOLUMEMUSIC", 0), 0.5f);
        EXPECT_EQ(occurrences(errors.text(), "cannot save preferences"), 1u) << errors.text();
        EXPECT_NE(errors.text().find(c.reason), std::string::npos) << errors.text();
    }
}

TEST_F(PreferencesTest, SetPathSwitchesToAnotherFile) {
    const fs::path other = scratch / "elsewhere" / "prefs";
    Preferences store(file);
    store.setInt("A", 1);
    // From here the store answers from the other file, which does not exist yet, so the value just
    // set under the same key must not show through.
    store.setPath(other);
    EXPECT_EQ(store.getInt("A", -1), -1) << "the other file's values, not the first's";
    store.setInt("A", 2);
    EXPECT_EQ(Preferences(other).getInt("A", -1), 2) << "the folder is made when missing";
    store.setPath(file);
    // The first file still holds 1: the 2 set in between went to the other file alone.
    EXPECT_EQ(store.getInt("A", -1), 1);
}

// Sets and restores environment variables for one test.
class ScopedEnvironment {
public:
    // A null value removes the variable. The old value is copied before the change, because the
    // pointer from getenv may not outlive a later setenv or unsetenv.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr, old ? old : ""});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Undone in reverse, so a variable set twice ends at its first value: from a to b to c, the
    // saved values are a and b, and restoring b and then a leaves a.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->existed) {
                setenv(it->name, it->value.c_str(), 1);
            } else {
                unsetenv(it->name);
            }
        }
    }

private:
    // The name is kept as a pointer, so it must live as long as the object does; the callers here
    // pass literals. The flag tells a variable that was unset from one that was set but empty.
    struct Saved {
        const char* name;
        bool existed;
        std::string value;
    };
    std::vector<Saved> saved_;
};

TEST(PreferencesLocation, FollowsTheEnvironment) {
    struct Case {
        const char* prefs;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The order is KINETRA_PREFS as the file itself, then XDG_CONFIG_HOME, then .config under
    // HOME. An empty KINETRA_PREFS counts as unset and a relative XDG_CONFIG_HOME is passed over.
    // With none of them the path is empty, the "no place at all" case of the test for files that
    // cannot be written.
    const Case cases[] = {
        {"/tmp/mine.prefs", "/x/config", "/home/p", "/tmp/mine.prefs"},
        {nullptr, "/x/config", "/home/p", "/x/config/kinetra/prefs"},
        {"", "/x/config", "/home/p", "/x/config/kinetra/prefs"},
        {nullptr, "relative/config", "/home/p", "/home/p/.config/kinetra/prefs"},
        {nullptr, nullptr, "/home/p", "/home/p/.config/kinetra/prefs"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so the real environment is back before the next case. All three
        // variables are set or removed every time, so the machine's own values cannot affect the
        // result.
        ScopedEnvironment environment;
        environment.set("KINETRA_PREFS", c.prefs);
        environment.set("XDG_CONFIG_HOME", c.xdg);
        environment.set("HOME", c.home);
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Preferences::defaultPath(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace kn::test
