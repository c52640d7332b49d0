// What a drawn frame costs at each quality level: a floor under the sun and a field of lit,
// shadow-casting bodies with dust, drawn offscreen (Mesa's llvmpipe on the build machines, so
// the numbers are the CPU rasteriser's: they rank the levels, they are not a GPU's times).
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

using namespace kn;

namespace {

// Bodies fill a ten by ten grid centred on the origin, and integer division starts a new layer one
// metre higher after each hundred. Body 237 gets x = 7 - 4.5 = 2.5, y = 0.5 + 2 = 2.5 and z = 3 -
// 4.5 = -1.5. So 100 bodies make one layer and 400 make four.
void buildField(Engine& engine, int bodies) {
    Object& sun = engine.createObject("Sun");
    sun.transform().setRotation(E(45, 70, 0));
    sun.addComponent<Light>();
    Object& eye = engine.createObject("Camera");
    eye.transform().setPosition({0, 6, -14});
    eye.addComponent<Camera>().lookAt({0, 0, 0});
    engine.createObject("Floor").addComponent<MeshRenderer>(primitives::plane({40, 40}), Material::create({0.8f, 0.75f, 0.65f, 1}));
    auto ball = primitives::sphere(0.4f);
    auto box = primitives::box(Vec3(0.7f));
    auto colour = Material::create({0.9f, 0.4f, 0.3f, 1});
    for (int i = 0; i < bodies; ++i) {
        Object& o = engine.createObject("Body");
        o.transform().setPose({float(i % 10) - 4.5f, 0.5f + float(i / 100), float(i / 10 % 10) - 4.5f}, E(0, float(i) * 17, 0));
        o.addComponent<MeshRenderer>(i % 2 ? ball : box, colour);
    }
    Engine::BuildScope scope(engine);
    ParticleSystem& dust = engine.createObject("Dust").addComponent<ParticleSystem>();
    dust.shape = ParticleSystem::Shape::Sphere;
    // Far longer than a run simulates, so the single burst keeps the particle load steady instead
    // of thinning out between iterations.
    dust.startLifetime = 1000;
    dust.maxParticles = 2000;
    dust.bursts = {{0, 2000}};
}

void drawFrames(benchmark::State& state) {
    const int level = int(state.range(0)), bodies = int(state.range(1));
    Engine engine;
    Input& input = Input::of(engine);
    Renderer& renderer = Renderer::of(engine);
    WindowOptions options;
    options.offscreen = true;
    std::string error;
    auto window = Window::open(options, input, error);
    if (!window || !renderer.attach(*window, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer.setQualityLevel(level);
    renderer.setDrawEveryFrame(true);
    buildField(engine, bodies);
    // One frame outside the timed loop, so that first-frame work is not counted in the mean.
    engine.runFrame(1.0f / 60);
    for (auto _ : state) {
        engine.runFrame(1.0f / 60);
        // Waiting inside the loop puts the drawing itself into the measured time; without it an
        // iteration could end with work still queued.
        renderer.waitForGpu();
    }
    state.counters["particles"] = double(engine.findComponent<ParticleSystem>()->particleCount());
    // The window is declared after the engine and so is destroyed first; detaching here keeps the
    // renderer from outliving a window it is still attached to.
    renderer.detach();
}

}  // namespace

// The argument order must match range(0) and range(1) in drawFrames; the product gives six runs.
BENCHMARK(drawFrames)
    ->ArgNames({"quality", "bodies"})
    ->ArgsProduct({{0, 1, 2}, {100, 400}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
