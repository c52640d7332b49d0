/*
 * Asks the engine to destroy the object holding this component.
 */
#include "game/match/DestroyManager.h"

void DestroyManager::DetroyNow() { engine().destroy(object()); }
