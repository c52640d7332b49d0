#pragma once
// The statistics of the two base characters (the male and the female fighter everyone starts
// with): the yardstick the shop's characters and the opponents' level bonuses are added to.
// A fist to the head takes punchDamage plus the head's 5, so a fresh fighter of 100 hit points
// falls to seven clean punches to the head, or five kicks.
struct BaseCharacterStats {
    float punchDamage = 10;
    float kickDamage = 15;
    float addKickForce = 0;
    float addPunchForce = 0;
    float addResistance = 0;
    float addMaxHp = 0;
};

inline constexpr BaseCharacterStats kBaseCharacterStats{};
