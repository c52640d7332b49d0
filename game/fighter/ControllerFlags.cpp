/*
 * Adds and removes head-tracking candidates; removal matches by reference, so a candidate listed
 * twice must be removed twice.
 */
#include "game/fighter/ControllerFlags.h"

#include "engine/core/Object.h"

#include <algorithm>

void ControllerFlags::AddGo(kn::Object* headz) { headTrackContainer.emplace_back(headz); }

void ControllerFlags::RemoveGo(kn::Object* headz) {
    auto first = std::find(headTrackContainer.begin(), headTrackContainer.end(), kn::Ref<kn::Object>(headz));
    if (first != headTrackContainer.end()) headTrackContainer.erase(first);
}
