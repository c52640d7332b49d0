#pragma once
// A platform service plugged into the frame loop: input, physics, drawing, sound. The core
// calls these at their places in the frame (see Engine::runFrame); without any module the
// loop runs headless with no world step and no drawing.

namespace kn {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void beginFrame() {}           // 1. input snapshot
    virtual void stepWorld(float) {}       // 3. one world step of the given length, then its reports
    virtual void draw() {}                 // 7. drawing
    virtual void endFrame() {}             // after deferred destruction
};

}  // namespace kn
