#pragma once
// The key names under which one fighter's appearance choices are stored. With the defaults
// every fighter shares one set of choices; a scene gives a fighter other names to keep its
// choices apart.
#include "engine/core/Component.h"
#include "game/match/PreferenceKeys.h"

#include <string>

class CharacterSaver : public kn::Component {
public:
    std::string CHOOSENHAIRKEY{PreferenceKeys::CHOOSENHAIRKEY.name};
    std::string CHOOSENFACIALHAIRKEY{PreferenceKeys::CHOOSENFACIALHAIRKEY.name};
    std::string CHOOSENGLOVECOLORKEY{PreferenceKeys::CHOOSENGLOVECOLORKEY.name};
    std::string CHOOSETOPCOLORKEY{PreferenceKeys::CHOOSETOPCOLORKEY.name};
    std::string CHOOSENPANTCOLORKEY{PreferenceKeys::CHOOSENPANTCOLORKEY.name};
    std::string CHOOSENTRUNKCOLORKEY{PreferenceKeys::CHOOSENTRUNKCOLORKEY.name};
    std::string CHOOSENSHOECOLORKEY{PreferenceKeys::CHOOSENSHOECOLORKEY.name};
    std::string CHOOSENCOLORKEY{PreferenceKeys::CHOOSENCOLORKEY.name};
    std::string CHOOSENHAT{PreferenceKeys::CHOOSENHAT.name};

    // Each uses the key named by the current value of the field of the same name.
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
};
