/*
 * Checks the two-way mapping between key names and key codes: lookup ignores letter case, and an
 * unknown name or a code outside the known keys gives an empty result.
 */
#include "engine/input/Key.h"

#include <gtest/gtest.h>

using namespace kn;

TEST(Key, NamesAreSdlsInAnyCase) {
    struct Case {
        const char* name;
        Key key;
    };
    const Case kCases[] = {
        {"W", Key::W},           {"w", Key::W},           {"Space", Key::Space},     {"Left Shift", Key::LeftShift},
        {"left shift", Key::LeftShift}, {"Left Ctrl", Key::LeftCtrl}, {"F9", Key::F9}, {"Return", Key::Return},
        {"Escape", Key::Escape}, {"1", Key::Num1},        {"Keypad 1", Key::Keypad1}, {"Up", Key::Up},
    };
    for (auto [name, key] : kCases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(keyFromName(name).has_value());
        EXPECT_EQ(*keyFromName(name), key);
        // The round trip compares keys, not text, because keyName need not return the casing that
        // was looked up, as with "w".
        EXPECT_EQ(keyFromName(keyName(key)), key);
    }
}

TEST(Key, UnknownNamesFindNothing) {
    for (const char* name : {"", "Nope", "Left_Shift", "F99"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(keyFromName(name).has_value());
    }
    EXPECT_EQ(keyName(Key::Unknown), "");
    EXPECT_EQ(keyName(Key(kKeyCount)), "");
}
