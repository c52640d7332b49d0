#pragma once
// The store of the three settings: graphics level, music volume and effects volume. Like the
// character store it keeps nothing in memory. It survives scene changes from its first frame
// on, so that a later scene's copy finds it registered and removes itself.
#include "game/match/Singleton.h"

class SettingValueManager : public Singleton<SettingValueManager> {
public:
    void SetCurrentGraphics(int val);
    int GetCurrentGraphics() const;
    void SetCurrentMusicVolume(float val);
    float GetCurrentMusicVolume() const;
    void SetCurrentSFXVolume(float val);
    float GetCurrentSFXVolume() const;

    void onStart() override;
};

// Puts the stored settings into effect as a scene starts: the effects volume, which every scene
// plays at. The graphics level stays as the run chose it (the command line's --quality) until a
// settings control sets it, and the music volume belongs to the music object. Reading the store
// here means a damaged store is reported, and set aside, on the first run of any scene.
void applyStoredSettings(kn::Engine& engine);
