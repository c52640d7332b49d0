// The kinetra binary: the game in a window, or a headless run driven by the command line.
#include "app/Options.h"
#include "app/Runner.h"
#include "content/BuildList.h"
#include "content/PoseGallery.h"
#include "game/control/Autoplay.h"
#include "game/control/MobileControls.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // Skips the program's name; the views point into argv, which lasts as long as the process.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseOptions(args, error);
    // A bad command line ends here with status 2, before the engine is set up.
    if (!options) {
        std::fprintf(stderr, "kinetra: %s\nkinetra --help lists the options.\n", error.c_str());
        return 2;
    }
    try {
        return runGame(*options,
                       {.addScenes = addBuildList, .fighters = fighterSource(), .props = propSource(), .knockOut = fighterKnockOut(),
                        .sever = fighterSever(), .severableParts = severablePartNames(), .match = matchSource(),
                        .enterMobileMode = enterMobileMode,
                        .enterAutoplay = enterAutoplay,
                        .renderPoses = renderPoseGallery});
    } catch (const std::exception& e) {
        // Without this an exception leaving runGame, or thrown while its Game is put together,
        // would abort the process; here it becomes a message and status 1.
        std::fprintf(stderr, "kinetra: %s\n", e.what());
        return 1;
    }
}
