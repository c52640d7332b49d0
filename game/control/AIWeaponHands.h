#pragma once
// What the simple AI reads of and writes to a fighter's weapon handling: the flag of a running
// weapon search (simpleAIWeaponCheck) and which hands hold a weapon (weaponAssignedLeft,
// weaponAssignedRight). The weapon handling belongs to the weapons library, which is built on
// top of this one, so that library installs these answers; until it has, no fighter handles
// weapons and the AI never searches.
class KT_Dependencies;

class AIWeaponHands {
public:
    virtual ~AIWeaponHands() = default;

    // The fighter's simpleAIWeaponCheck, or none when it handles no weapons.
    virtual bool* simpleAIWeaponCheck(const KT_Dependencies& fighter) const = 0;
    virtual bool holdsWeaponLeft(const KT_Dependencies& fighter) const = 0;
    virtual bool holdsWeaponRight(const KT_Dependencies& fighter) const = 0;

    // The answers for the rest of the process (none: no weapon handling anywhere).
    static void install(const AIWeaponHands* answers) { installed_ = answers; }
    static const AIWeaponHands* installed() { return installed_; }

private:
    static inline const AIWeaponHands* installed_ = nullptr;
};
