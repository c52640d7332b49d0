/*
 * Screens a web address and hands it to an opener program running as a separate process. open asks
 * refusal first, so a refused address never starts anything. It then spawns the opener with the
 * address as its one argument and leaves the waiting to a detached thread. Calls share no state of
 * their own.
 */
#include "engine/services/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace kn {

namespace {
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}
}  // namespace

std::string Browser::refusal(std::string_view address) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would otherwise
    // be negative and count as below 0x20.
    if (std::any_of(address.begin(), address.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; }))
        return "it contains a control character";
    std::size_t schemeLength = startsWithNoCase(address, "https://") ? 8 : startsWithNoCase(address, "http://") ? 7 : 0;
    if (schemeLength == 0) return "only http:// and https:// addresses are opened";
    std::string_view rest = address.substr(schemeLength);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return "it names no host";
    return {};
}

bool Browser::open(std::string_view address, const std::string& opener) {
    std::string text(address);
    if (std::string why = refusal(address); !why.empty()) {
        std::fprintf(stderr, "kinetra: not opening the web address \"%s\": %s\n", text.c_str(), why.c_str());
        return false;
    }
    // The browser must not read the game's terminal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = opener;
    // argv takes pointers to writable characters, which is why both strings were copied, and it
    // must end with a null pointer.
    char* argv[] = {program.data(), text.data(), nullptr};
    pid_t child = 0;
    // The error number is the return value, not errno, so strerror below gets error. A program
    // name without a slash is looked up in PATH.
    int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "kinetra: could not start %s to open %s: %s\n", program.c_str(), text.c_str(), std::strerror(error));
        return false;
    }
    // Reaped in the background, so that no zombie stays behind and the game never waits for it.
    std::thread([child] {
        // child is captured by value because open has usually returned by now. A wait broken off
        // by a signal is taken up again, or the child would stay unreaped.
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace kn
