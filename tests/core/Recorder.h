#pragma once
// A component that writes every hook it receives into a shared log, for order tests.
#include "engine/core/Engine.h"

#include <string>
#include <vector>

namespace kn::test {

using Log = std::vector<std::string>;

class Recorder : public Component {
public:
    Log* log = nullptr;
    std::string label = "r";

    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onPhysicsStep() override { note("step"); }
    void onLateUpdate() override { note("late"); }
    void onDestroyed() override { note("destroyed"); }
    void onApplicationQuit() override { note("quit"); }

    void note(const std::string& what) {
        if (log) log->push_back(label + ":" + what);
    }
};

// A stand-in for the physics and render modules: logs where the loop calls it.
class RecordingModule : public EngineModule {
public:
    explicit RecordingModule(Log& log) : log_(log) {}
    void beginFrame() override { log_.push_back("module:input"); }
    void stepWorld(float) override { log_.push_back("module:world"); }
    void draw() override { log_.push_back("module:draw"); }

private:
    Log& log_;
};

inline Recorder& addRecorder(Object& o, Log& log, std::string label) {
    Engine::BuildScope scope(o.engine());
    auto& r = o.addComponent<Recorder>();
    r.log = &log;
    r.label = std::move(label);
    return r;
}

}  // namespace kn::test
