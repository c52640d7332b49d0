#pragma once
// Opens a web address in the system's browser. Only http and https addresses are opened, and
// never through a shell: the address goes to xdg-open as one argument, so nothing in it can
// become a command.
#include <string>
#include <string_view>

namespace kn {

class Browser {
public:
    // Why the address may not be opened; empty when it may.
    static std::string refusal(std::string_view address);
    // Starts opener (xdg-open unless told otherwise) with the address and returns at once.
    // False, with a message on standard error, when the address is refused or the opener
    // cannot be started.
    static bool open(std::string_view address, const std::string& opener = "xdg-open");
};

}  // namespace kn
