/*
 * Opens an SDL window with a GL context and keeps flags for its state. The steps of open depend on
 * their order: video driver, GL attributes, window, context, version check, then, for a window on
 * screen, the event listener. From then on the nested Events class sets the flags as SDL events
 * come in, and other code reads them through the accessors. The destructor takes things down in
 * reverse, also for a window that was only half opened.
 */
#include "engine/render/Window.h"

#include "engine/input/Input.h"
#include "engine/input/SdlInputDevice.h"
#include "engine/render/WindowNative.h"

#include <epoxy/gl.h>

namespace kn {

// The window's own shortcuts and state changes, seen before the game's input.
class Window::Events : public SdlEventListener {
public:
    explicit Events(Window& window) : window_(window) {}

    bool onSdlEvent(const SDL_Event& e) override {
        switch (e.type) {
        case SDL_QUIT: window_.closeRequested_ = true; break;
        case SDL_WINDOWEVENT: windowEvent(e.window); break;
        case SDL_KEYDOWN:
            if (isFullscreenShortcut(e.key)) {
                // Holding the key sends repeats, which would flip the mode back and forth. They
                // are still answered with true, like the first press.
                if (!e.key.repeat) window_.setFullscreen(!window_.fullscreen_);
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    static bool isFullscreenShortcut(const SDL_KeyboardEvent& key) {
        SDL_Scancode code = key.keysym.scancode;
        bool alt = key.keysym.mod & KMOD_ALT;
        return code == SDL_SCANCODE_F11 || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER));
    }

    void windowEvent(const SDL_WindowEvent& e) {
        switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: window_.minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: window_.minimised_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: window_.focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: window_.focused_ = false; break;
        case SDL_WINDOWEVENT_CLOSE: window_.closeRequested_ = true; break;
        default: break;
        }
    }

    Window& window_;
};

Window::Window(const WindowOptions& options) : options_(options), native_(std::make_unique<WindowNative>()) {}

std::unique_ptr<Window> Window::open(const WindowOptions& options, Input& input, std::string& error) {
    // SDL picks its video driver while the subsystem starts, so the hint has to come first.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys the window, which frees whatever was made so far and
    // stops the video subsystem.
    std::unique_ptr<Window> window(new Window(options));
    WindowNative& native = *window->native_;

    // SDL reads these attributes when it creates the window and the context; setting them later
    // would not change either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into the renderer's own framebuffer; the window's only receives the
    // finished picture, so it needs no depth buffer and no multisampling.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    native.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!native.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    native.context = SDL_GL_CreateContext(native.window);
    if (!native.context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(native.window, native.context);
    // The version can only be asked for with a context current. It is ten times major plus minor:
    // 33 is 3.3, and 21 would be reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; this driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    // Adaptive vsync where the driver has it, else plain vsync.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    // Offscreen windows get no listener: device_ stays null, and the destructor relies on that to
    // skip the removal.
    if (!options.offscreen) {
        window->events_ = std::make_unique<Events>(*window);
        window->device_ = &SdlInputDevice::attach(input);
        window->device_->addListener(*window->events_);
        if (options.fullscreen) window->setFullscreen(true);
    }
    return window;
}

// The listener is removed while events_ still exists, and the context is deleted before the window
// it was made for. The null checks cover an open that failed halfway.
Window::~Window() {
    if (device_) device_->removeListener(*events_);
    if (native_->context) SDL_GL_DeleteContext(native_->context);
    if (native_->window) SDL_DestroyWindow(native_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    // The drawable size is in pixels, which can differ from the window's size on high-DPI screens.
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    return {w, h};
}

// Borderless fullscreen at the desktop's resolution: no mode switch, quick to toggle.
void Window::setFullscreen(bool fullscreen) {
    if (options_.offscreen) return;
    // The flag changes only when SDL succeeds, so the next toggle starts from the mode really
    // shown.
    if (SDL_SetWindowFullscreen(native_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = fullscreen;
}

// With no event to fill in, SDL leaves the one that arrived in the queue for the normal event
// loop.
void Window::waitForEvents(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

void Window::present() {
    if (!options_.offscreen) SDL_GL_SwapWindow(native_->window);
}

}  // namespace kn
