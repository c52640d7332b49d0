#include "game/control/KT_Controller.h"

#include "engine/core/Object.h"

#include <algorithm>

void KT_Controller::AddGo(kn::Object* headz) { headTrackContainer.emplace_back(headz); }

void KT_Controller::RemoveGo(kn::Object* headz) {
    auto first = std::find(headTrackContainer.begin(), headTrackContainer.end(), kn::Ref<kn::Object>(headz));
    if (first != headTrackContainer.end()) headTrackContainer.erase(first);
}
