#pragma once
// The store of the player's progress and selections: level, wave count, chosen character,
// appearance choices, gold and six statistic values. It keeps nothing in memory; every
// operation reads or writes one key of the preferences store, so any instance serves and each
// scene has its own (placed in it, or created by the first GetInstance).
#include "game/match/Singleton.h"

class CharacterStatsManager : public Singleton<CharacterStatsManager> {
public:
    void SetPunchDamage(float val);
    float GetPunchDamage() const;
    void SetKickDamage(float val);
    float GetKickDamage() const;
    void SetPunchForce(float val);
    float GetPunchForce() const;
    void SetKickForce(float val);
    float GetKickForce() const;
    void SetHP(float val);
    float GetHP() const;
    void SetResist(float val);
    float GetResist() const;

    void SetCurrentLevel(int val);
    int GetCurrentLevel() const;
    void SetCurrentWave(int val);
    int GetCurrentWave() const;
    void SetSelectedCharacter(int val);
    int GetSelectedCharacter() const;

    void SetSelectedHair(int val);
    int GetSelectedHair() const;
    void SetSelectedFacialHair(int val);
    int GetSelectedFacialHair() const;
    void SetSelectedColor(int val);
    int GetSelectedColor() const;
    void SetSelectedGloveColor(int val);
    int GetSelectedGloveColor() const;
    void SetSelectedPantColor(int val);
    int GetSelectedPantColor() const;
    void SetSelectedTopColor(int val);
    int GetSelectedTopColor() const;
    void SetSelectedTrunkpColor(int val);  // the setter's name differs from the getter's
    int GetSelectedTrunkColor() const;
    void SetSelectedShoeColor(int val);
    int GetSelectedShoeColor() const;
    void SetSelectedHat(int val);
    int GetSelectedHat() const;

    void SetOwnedMoney(int val);
    int GetOwnedMoney() const;
};
