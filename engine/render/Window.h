#pragma once
// The game's window and its OpenGL context (3.3 core; our shaders stay within GLES 3.0).
// F11 and Alt+Enter switch fullscreen; a close request is reported, not acted on.
//
// An offscreen window is a GL context with no window on any screen (SDL's offscreen video
// driver on EGL): headless runs draw into it only the frames they save as pictures.
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace kn {

class Input;
class SdlInputDevice;
struct WindowNative;

struct WindowOptions {
    std::string title = "Kinetra";
    int width = 1280;   // pixels
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool offscreen = false;
};

class Window {
public:
    // Opens the window and makes its context current; its events feed input, whose device
    // must outlive the window. On failure returns none and says why in error.
    static std::unique_ptr<Window> open(const WindowOptions& options, Input& input, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in pixels of what is drawn.
    glm::ivec2 size() const;
    bool offscreen() const { return options_.offscreen; }
    bool minimised() const { return minimised_; }
    bool focused() const { return focused_; }
    bool closeRequested() const { return closeRequested_; }

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen);

    // Blocks until an event arrives or timeout passes: the loop of a minimised window.
    void waitForEvents(int timeoutMs);
    // Shows the frame drawn to the default framebuffer.
    void present();

    // Engine-internal handles, read through engine/render/WindowNative.h.
    WindowNative& native() const { return *native_; }

private:
    explicit Window(const WindowOptions& options);
    class Events;

    WindowOptions options_;
    SdlInputDevice* device_ = nullptr;  // the one the window listens to; none offscreen
    std::unique_ptr<WindowNative> native_;
    std::unique_ptr<Events> events_;
    bool minimised_ = false;
    bool focused_ = true;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
};

}  // namespace kn
