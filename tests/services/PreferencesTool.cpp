// A second process for the preferences tests. It uses the store of its process, so its file
// comes from KINETRA_PREFS as the game's would.
//
//   preferences_tool set (int KEY VALUE | float KEY BITS)...   BITS: the float's bits in hex
//   preferences_tool count KEY...   prints "ready", then sets every KEY to 1, 2, 3... in turn,
//                                   continuing from the last key's value, until killed
#include "engine/services/Preferences.h"

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/prctl.h>

namespace {

int set(int argc, char** argv) {
    if ((argc - 2) % 3 != 0) {
        std::cerr << "preferences_tool: set takes TYPE KEY VALUE triples\n";
        return 2;
    }
    kn::Preferences& store = kn::Preferences::shared();
    for (int i = 2; i < argc; i += 3) {
        std::string_view type = argv[i];
        if (type == "int") {
            store.setInt(argv[i + 1], std::stoi(argv[i + 2]));
        } else if (type == "float") {
            store.setFloat(argv[i + 1], std::bit_cast<float>(std::uint32_t(std::stoul(argv[i + 2], nullptr, 16))));
        } else {
            std::cerr << "preferences_tool: unknown type " << type << "\n";
            return 2;
        }
    }
    return 0;
}

int count(int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test that started it
    kn::Preferences& store = kn::Preferences::shared();
    int value = store.getInt(argv[argc - 1], 0);  // every key has reached it
    std::cout << "ready" << std::endl;
    // Bounded all the same, in case the test is gone before it could kill this.
    auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < stop) {
        ++value;
        for (int i = 2; i < argc; ++i) store.setInt(argv[i], value);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view command = argc > 2 ? argv[1] : "";
    if (command == "set") return set(argc, argv);
    if (command == "count") return count(argc, argv);
    std::cerr << "usage: preferences_tool set (int KEY VALUE | float KEY BITS)... | count KEY...\n";
    return 2;
}
