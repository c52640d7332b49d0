#include "app/Runner.h"

#include "app/RunReport.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Ui.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace kn;

namespace {

using Clock = std::chrono::steady_clock;

// Added right after the physics, it sees each world step just taken and notes its cost.
class StepTimer : public EngineModule {
public:
    StepTimer(const PhysicsWorld& physics, RunReport& report) : physics_(physics), report_(report) {}
    void stepWorld(float) override { report_.recordPhysicsStep(physics_.lastStepStats().microseconds / 1000.0); }

private:
    const PhysicsWorld& physics_;
    RunReport& report_;
};

void complain(const std::string& message) { std::fprintf(stderr, "kinetra: %s\n", message.c_str()); }

bool readScript(const std::string& path, const ScriptNames& names, Script& script) {
    std::string text, error;
    if (!readScriptFile(path, text, error)) {
        complain(error);
        return false;
    }
    script = parseScript(text, names);
    for (const ScriptError& e : script.errors)
        std::fprintf(stderr, "kinetra: %s line %d: %s\n", path.c_str(), e.line, e.message.c_str());
    return script.errors.empty();
}

bool hasScreenshotCommand(const Script& script) {
    for (const ScriptCommand& c : script.commands)
        if (c.kind == ScriptCommand::Kind::Screenshot) return true;
    return false;
}

std::string sceneList(const Engine& engine) {
    std::string list;
    for (int i = 0; i < engine.sceneCount(); ++i) list += (i ? ", " : "") + std::to_string(i) + " " + engine.sceneName(i);
    return list;
}

// How long an autoplayed run goes on after its match is won or lost: the win panel, or the
// fallen player, stays in view a moment.
constexpr double kAfterMatchSeconds = 3;

std::string framePath(const std::string& dir, std::uint64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05llu.png", static_cast<unsigned long long>(frame));
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

int runGame(const RunOptions& options, const Game& game) {
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool offscreen = options.headless || !options.posesDir.empty();
    if (options.headless && !options.seconds && options.posesDir.empty()) {
        complain("a headless run needs --seconds S: there is no window to close");
        return 2;
    }
    Script script;
    if (!options.scriptPath.empty() && !readScript(options.scriptPath, {game.severableParts}, script)) return 2;
    if (!options.prefsPath.empty()) Preferences::shared().setPath(options.prefsPath);

    // These go in the reverse of their order here: the engine's modules first, while the window
    // they draw into and the input device they listen to still stand.
    std::unique_ptr<InputDevice> inputDevice;
    std::unique_ptr<Window> window;
    Engine engine(options.seed);
    RunReport report;
    // Module order is frame order: input first, then the world and its step timer, the
    // interface (which reads input and submits to the overlay before it is drawn), drawing,
    // and sound after everything has moved.
    Input& input = engine.addModule<Input>();
    PhysicsWorld& physics = PhysicsWorld::of(engine);
    if (options.exactJointSolve)
        physics.setJointSolve(*options.exactJointSolve ? PhysicsWorld::JointSolve::Exact : PhysicsWorld::JointSolve::Iterative);
    engine.addModule<StepTimer>(physics, report);
    Ui& ui = engine.addModule<Ui>(engine);
    Renderer& renderer = Renderer::of(engine);
    ui.attach(renderer.overlay(), [&renderer] { return renderer.screenSize(); },
              [&renderer] { return renderer.shouldDrawThisFrame(); });
    if (options.verbose) {
        ui.eventLog = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    }
    engine.addModule<Audio>(engine, offscreen ? Audio::Mode::Silent : Audio::Mode::Device);
    if (options.quality) renderer.setQualityLevel(*options.quality);
    // Just before the engine ends: the GPU's copies go while their context stands, and the device
    // moves out of Input to outlive the window, which still listens to it until its own end.
    struct BeforeTheEngineEnds {
        Renderer& renderer;
        Input& input;
        std::unique_ptr<InputDevice>& keep;
        ~BeforeTheEngineEnds() {
            renderer.detach();
            keep = input.takeDevice();
        }
    } teardown{renderer, input, inputDevice};

    game.addScenes(engine);
    if (options.mobile && game.enterMobileMode) game.enterMobileMode(engine);
    if (options.autoplay) {
        if (!game.enterAutoplay) {
            complain("this build cannot play by itself (--autoplay)");
            return 2;
        }
        game.enterAutoplay(engine);
    }
    const int sceneIndex = engine.sceneIndex(options.scene.empty() ? "0" : options.scene);
    if (sceneIndex < 0) {
        complain("no scene '" + options.scene + "' in the build list (" + sceneList(engine) + ")");
        return 2;
    }

    // Headless runs draw only when they save pictures, into a surface no one sees.
    if (!options.headless || options.wantsPictures() || hasScreenshotCommand(script)) {
        std::string error;
        WindowOptions windowOptions;
        windowOptions.offscreen = offscreen;
        window = Window::open(windowOptions, input, error);
        if (!window || !renderer.attach(*window, error)) {
            complain(offscreen ? "cannot draw pictures in this run: " + error : error);
            return 1;
        }
    }
    if (!options.posesDir.empty()) {
        std::string error;
        if (game.renderPoses && game.renderPoses(engine, options.posesDir, error)) return 0;
        complain(game.renderPoses ? error : "this build has no pose gallery");
        return 1;
    }
    // The developer overlay (F1) draws last, into the window when there is one.
    engine.addModule<DevOverlay>(engine, renderer);
    if (!options.framesDir.empty()) {
        std::error_code code;
        std::filesystem::create_directories(options.framesDir, code);
        if (code) {
            complain("cannot create the folder " + options.framesDir + ": " + code.message());
            return 1;
        }
        renderer.setDrawEveryFrame(true);
    }

    engine.loadScene(sceneIndex);
    ScriptPlayer player(std::move(script.commands), game.knockOut, game.sever);
    const std::optional<double> fixedFrame = options.fixedFrameTime();
    const bool finalPicture = !options.screenshotPath.empty();
    int status = 0;
    const std::optional<std::uint64_t> frameCount = options.frameCount();
    std::uint64_t frames = 0;
    double runTime = 0;
    Clock::time_point lastFrame = Clock::now();
    std::optional<double> matchDecidedAt;
    auto finished = [&] {
        if (matchDecidedAt && runTime >= *matchDecidedAt + kAfterMatchSeconds - 1e-9) return true;
        if (frameCount) return frames >= *frameCount;
        return options.seconds && runTime >= *options.seconds - 1e-9;
    };
    while (!finished()) {
        if (engine.quitting() || (window && window->closeRequested())) break;
        if (window && window->minimised()) {
            // Nothing to show: sleep on the event queue instead of drawing unseen frames.
            window->waitForEvents(100);
            input.pollDevice();
            lastFrame = Clock::now();
            continue;
        }
        Clock::time_point start = Clock::now();
        double dt = fixedFrame ? *fixedFrame : std::chrono::duration<double>(start - lastFrame).count();
        lastFrame = start;
        ++frames;
        runTime = fixedFrame ? double(frames) * *fixedFrame : runTime + dt;
        const bool lastOne = finished();
        if (lastOne && finalPicture) renderer.drawNextFrame();
        player.runDue(runTime, engine);
        engine.runFrame(float(dt));
        double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Listing the fighters (their feet's ground casts among it) takes a tenth or more of a
        // headless run: only for a report that is written.
        if (!options.reportPath.empty())
            report.recordFrame(frameMs, runTime, game.fighters ? game.fighters(engine) : std::vector<FighterStatus>{},
                               game.props ? game.props(engine) : std::vector<PropStatus>{});
        if (std::optional<MatchStatus> match = game.match ? game.match(engine) : std::nullopt) {
            report.recordMatch(*match);
            if (options.autoplay && !matchDecidedAt && (match->won || match->lost)) matchDecidedAt = runTime;
        }
        if (!options.framesDir.empty()) {
            std::string error;
            if (!renderer.saveLastFrame(framePath(options.framesDir, engine.frameCount()), error)) {
                complain("frame picture: " + error);
                status = 1;
                break;
            }
        }
    }

    if (finalPicture) {
        std::string error;
        if (!renderer.saveLastFrame(options.screenshotPath, error)) {
            complain("screenshot " + options.screenshotPath + ": " + error);
            status = 1;
        }
    }
    if (renderer.failedScreenshots() > 0) status = 1;  // as a failed --screenshot
    if (!options.reportPath.empty()) {
        report.scene = engine.activeScene().name();
        std::string error;
        if (!report.write(options.reportPath, runTime, engine.frameCount(), engine.physicsStepCount(), error)) {
            complain(error);
            status = 1;
        }
    }
    engine.quit();
    return status;
}
