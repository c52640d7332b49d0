#pragma once
// A one-call component that destroys the object it sits on (the main menu removes its preview
// fighter with it).
#include "game/match/Singleton.h"

class DestroyManager : public Singleton<DestroyManager> {
public:
    void DetroyNow();
};
