/*
 * Maps a quality level to its fixed settings.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace kn {

QualitySettings qualityForLevel(int level) {
    // Level -1 becomes 0 and 7 becomes 2, so default is reached only by level 2. A new level needs
    // its own case and a larger kQualityLevels.
    switch (std::clamp(level, 0, kQualityLevels - 1)) {
    case 0: return {.level = 0, .shadows = false, .shadowMapSize = 0, .msaaSamples = 0, .particleBudget = 0.25f, .shadowDistance = 0};
    case 1: return {.level = 1, .shadows = true, .shadowMapSize = 1024, .msaaSamples = 0, .particleBudget = 0.5f, .shadowDistance = 30};
    default: return {.level = 2, .shadows = true, .shadowMapSize = 2048, .msaaSamples = 4, .particleBudget = 1.0f, .shadowDistance = 40};
    }
}

}  // namespace kn
