#pragma once
// What a run did, written as JSON at its end: the scene, how long it ran, the cost of frames
// and physics steps, each fighter's state with a trace of its root ten times a second, and
// each loose prop's position, highest point and trace.
#include "content/FighterSource.h"
#include "content/MatchSource.h"
#include "content/PropSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RunReport {
public:
    std::string scene;

    // After each frame: its wall time, the run's clock, and the fighters and props as they are now.
    void recordFrame(double frameMilliseconds, double runTime, const std::vector<FighterStatus>& fighters,
                     const std::vector<PropStatus>& props = {});
    void recordPhysicsStep(double milliseconds) { stepMs_.push_back(milliseconds); }
    // The match as it stands; the gold first seen is the gold the run began with.
    void recordMatch(const MatchStatus& match);

    std::string toJson(double seconds, std::uint64_t frames, std::uint64_t physicsSteps) const;
    // False, with the reason, when the file cannot be written.
    bool write(const std::string& path, double seconds, std::uint64_t frames, std::uint64_t physicsSteps,
               std::string& error) const;

private:
    struct TracePoint {
        double t;
        kn::Vec3 root;
        float tiltDegrees;
    };
    struct FighterRecord {
        kn::Ref<kn::Object> root;
        FighterStatus last;           // as last seen
        kn::Vec3 rootPosition{0};
        float minRootHeight = 0;
        float maxTiltDegrees = 0;
        float maxLean = 0;
        float maxJointGapMm = 0;
        float maxFeetLift = NAN;  // m, while getting up: how far both feet were off the ground at once
        // Steps: how many began, how many of them to catch a lean, and the highest each one
        // lifted its foot.
        int steps = 0;
        int catchingSteps = 0;
        FighterStatus::Step stepping = FighterStatus::Step::None;
        float stepPeak = NAN;
        std::vector<double> stepPeaks;
        double lastOffBalance = NAN;  // s of the run
        bool everNonFinite = false;  // some part's position or velocity was NaN or infinite
        std::vector<TracePoint> trace;
        bool seen = false;
    };
    struct PropRecord {
        kn::Ref<kn::Object> object;
        std::string name;
        kn::Vec3 position{0};  // as last seen
        float maxHeight = 0;
        std::vector<std::pair<double, kn::Vec3>> trace;
        bool seen = false;
    };
    FighterRecord& recordOf(const FighterStatus& status);
    PropRecord& recordOf(const PropStatus& status);
    static void recordSteps(FighterRecord& r, const FighterStatus& status);

    std::vector<double> frameMs_, stepMs_;
    std::optional<MatchStatus> match_;
    int goldBefore_ = 0;
    std::vector<FighterRecord> fighters_;
    std::vector<PropRecord> props_;
    double nextTraceTime_ = 0;
};

// The angle in degrees between an object's up and the world's.
float tiltDegrees(kn::Quat rotation);
