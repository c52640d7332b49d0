/*
 * Gathers samples of the fighters, props and match while a run goes on and turns them into one
 * JSON text at its end. recordFrame finds each object's stored record, folds the new values into
 * running minima and maxima, and adds trace points at a slower pace that fighters and props share.
 * Frame and physics step times are kept in full, because a median needs the whole list. Calls to
 * recordFrame should come with rising run times, since the trace clock only moves forward.
 */
#include "app/RunReport.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace kn;

namespace {

constexpr double kTraceInterval = 0.1;  // s: ten points a second

struct Summary {
    double median = 0, max = 0;
};

// Takes a copy because sorting would reorder the caller's samples. 1, 2, 3, 10 give a median of
// 2.5 and a max of 10; the early return for an empty list keeps back() and n / 2 - 1 in bounds.
Summary summarise(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.back()};
}

// JSON has no NaN or infinity: such a value is written as null.
std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char text[32];
    // Six significant digits: 1234.5678 is written as 1234.57. The longest results, such as
    // -1.23457e+308, fit the buffer with room to spare.
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    // unsigned matters: as signed chars, UTF-8 bytes above 0x7f would be negative, fall below 0x20
    // and be escaped instead of copied through.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string boolean(bool b) { return b ? "true" : "false"; }

std::string names(const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + quoted(list[i]);
    return out + "]";
}

std::string vec3(Vec3 v) { return "[" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + "]"; }

}  // namespace

float tiltDegrees(Quat rotation) { return angleBetween(rotation * kUp, kUp); }

RunReport::FighterRecord& RunReport::recordOf(const FighterStatus& status) {
    // The null test keeps a status without a root from matching a record whose object is gone. The
    // reference returned points into the vector, so the next new fighter can invalidate it.
    for (FighterRecord& r : fighters_)
        if (r.root.get() == status.root && status.root) return r;
    fighters_.push_back({});
    fighters_.back().root = status.root;
    return fighters_.back();
}

RunReport::PropRecord& RunReport::recordOf(const PropStatus& status) {
    for (PropRecord& r : props_)
        if (r.object.get() == status.object) return r;
    props_.push_back({.object = status.object, .name = status.name});
    return props_.back();
}

void RunReport::recordFrame(double frameMilliseconds, double runTime, const std::vector<FighterStatus>& fighters,
                            const std::vector<PropStatus>& props) {
    frameMs_.push_back(frameMilliseconds);
    const bool tracePoint = runTime + 1e-9 >= nextTraceTime_;
    // Moves to the first multiple of 0.1 s past runTime, so a long frame yields one point and no
    // backlog. With the next point due at 0.1 and runTime at 0.35, floor(2.5 + 1) is 3 and the
    // next becomes 0.4. The 1e-9 here and above absorbs rounding when a frame lands right on a
    // multiple.
    if (tracePoint) nextTraceTime_ += kTraceInterval * std::floor((runTime - nextTraceTime_) / kTraceInterval + 1 + 1e-9);
    for (const FighterStatus& status : fighters) {
        if (!status.root) continue;
        FighterRecord& r = recordOf(status);
        r.last = status;
        r.rootPosition = status.root->transform().position();
        float tilt = tiltDegrees(status.root->transform().rotation());
        // The first sample replaces the initial 0; compared with it, a root that stayed at 0.9
        // would report a minimum height of 0. seen is therefore set only after these lines.
        r.minRootHeight = r.seen ? std::min(r.minRootHeight, r.rootPosition.y) : r.rootPosition.y;
        r.maxTiltDegrees = r.seen ? std::max(r.maxTiltDegrees, tilt) : tilt;
        r.maxLean = r.seen ? std::max(r.maxLean, status.lean) : status.lean;
        r.maxJointGapMm = std::max(r.maxJointGapMm, status.maxJointGapMm);
        const bool gettingUp = status.active && !status.balanced;
        // NaN stands for no value yet, so without a finite lift while getting up the report shows
        // null.
        if (gettingUp && std::isfinite(status.feetLift))
            r.maxFeetLift = std::isfinite(r.maxFeetLift) ? std::max(r.maxFeetLift, status.feetLift) : status.feetLift;
        recordSteps(r, status);
        if (status.offBalance) r.lastOffBalance = runTime;
        // Stays set: one bad frame marks the fighter for the whole run.
        r.everNonFinite = r.everNonFinite || !status.bodiesFinite;
        r.seen = true;
        if (tracePoint) r.trace.push_back({runTime, r.rootPosition, tilt});
    }
    for (const PropStatus& status : props) {
        if (!status.object) continue;
        PropRecord& r = recordOf(status);
        r.position = status.object->transform().position();
        r.maxHeight = r.seen ? std::max(r.maxHeight, r.position.y) : r.position.y;
        r.seen = true;
        if (tracePoint) r.trace.emplace_back(runTime, r.position);
    }
}

void RunReport::recordSteps(FighterRecord& r, const FighterStatus& status) {
    // A change of state ends one step and may begin the next, so switching directly between two
    // stepping states counts a new step. The old peak has to be stored before it is reset.
    if (status.stepping != r.stepping) {
        if (std::isfinite(r.stepPeak)) r.stepPeaks.push_back(r.stepPeak);
        r.stepPeak = NAN;
        r.stepping = status.stepping;
        if (status.stepping != FighterStatus::Step::None) {
            ++r.steps;
            if (status.offBalance) ++r.catchingSteps;
        }
    }
    // Runs after the change is handled, so the lift of a step's first frame goes to that step and
    // not the one before.
    if (std::isfinite(status.stepLift)) r.stepPeak = std::isfinite(r.stepPeak) ? std::max(r.stepPeak, status.stepLift)
                                                                              : status.stepLift;
}

void RunReport::recordMatch(const MatchStatus& match) {
    // Has to precede the assignment, as an empty match_ is what marks the first call.
    if (!match_) goldBefore_ = match.gold;
    match_ = match;
}

std::string RunReport::toJson(double seconds, std::uint64_t frames, std::uint64_t physicsSteps) const {
    std::ostringstream out;
    Summary frame = summarise(frameMs_), step = summarise(stepMs_);
    out << "{\n";
    out << "  \"scene\": " << quoted(scene) << ",\n";
    out << "  \"seconds\": " << number(seconds) << ",\n";
    out << "  \"frames\": " << frames << ",\n";
    out << "  \"physics_steps\": " << physicsSteps << ",\n";
    out << "  \"frame_ms\": {\"median\": " << number(frame.median) << ", \"max\": " << number(frame.max) << "},\n";
    out << "  \"physics_step_ms\": {\"median\": " << number(step.median) << ", \"max\": " << number(step.max) << "},\n";
    if (match_) {  // only in scenes with a match
        out << "  \"match\": {\"level\": " << match_->level << ", \"total_waves\": " << match_->totalWaves
            << ", \"current_wave\": " << match_->currentWave << ", \"won\": " << boolean(match_->won)
            << ", \"score\": " << match_->score << ", \"gold_before\": " << goldBefore_
            << ", \"gold_after\": " << match_->gold << "},\n";
    }
    out << "  \"fighters\": [";
    for (std::size_t i = 0; i < fighters_.size(); ++i) {
        const FighterRecord& r = fighters_[i];
        // A fighter whose tree is gone is reported as last seen, but no longer alive.
        bool gone = !r.root;
        // Only alive, active and balanced are forced to false for a fighter that is gone; hp,
        // knocked_out and the counts stay as last seen. step_lift_m is the median of the stored
        // step peaks, null if there are none.
        out << (i ? ",\n" : "\n") << "    {\"name\": " << quoted(r.last.name) << ", \"player\": " << boolean(r.last.player)
            << ", \"alive\": " << boolean(r.last.alive && !gone) << ", \"active\": " << boolean(r.last.active && !gone)
            << ", \"balanced\": " << boolean(r.last.balanced && !gone) << ", \"knocked_out\": " << boolean(r.last.knockedOut)
            << ", \"hp\": " << number(r.last.hp) << ", \"root\": " << vec3(r.rootPosition)
            << ", \"min_root_height\": " << number(r.minRootHeight) << ", \"max_tilt_deg\": " << number(r.maxTiltDegrees)
            << ", \"max_lean_m\": " << number(r.maxLean)
            << ", \"max_joint_gap_mm\": " << number(r.maxJointGapMm) << ", \"steps\": " << r.steps
            << ", \"catching_steps\": " << r.catchingSteps
            << ", \"step_lift_m\": " << number(r.stepPeaks.empty() ? NAN : summarise(r.stepPeaks).median)
            << ", \"last_off_balance_s\": " << number(r.lastOffBalance) << ", \"getting_up_feet_lift_m\": " << number(r.maxFeetLift)
            << ", \"non_finite_bodies\": " << boolean(r.everNonFinite)
            << ",\n     \"hits_taken\": " << r.last.hitsTaken << ", \"damage_taken\": " << number(r.last.damageTaken)
            << ", \"knockouts\": " << r.last.knockouts << ", \"max_strike_speed\": " << number(r.last.maxStrikeSpeed)
            << ", \"severed\": " << names(r.last.severed)
            << ",\n     \"trace\": [";
        for (std::size_t k = 0; k < r.trace.size(); ++k) {
            const TracePoint& p = r.trace[k];
            out << (k ? ", " : "") << "[" << number(p.t) << ", " << number(p.root.x) << ", " << number(p.root.y) << ", "
                << number(p.root.z) << ", " << number(p.tiltDegrees) << "]";
        }
        out << "]}";
    }
    out << (fighters_.empty() ? "]" : "\n  ]") << ",\n  \"props\": [";
    for (std::size_t i = 0; i < props_.size(); ++i) {
        const PropRecord& r = props_[i];
        out << (i ? ",\n" : "\n") << "    {\"name\": " << quoted(r.name) << ", \"position\": " << vec3(r.position)
            << ", \"max_height\": " << number(r.maxHeight) << ",\n     \"trace\": [";
        // Points here are time, x, y, z; a fighter's have the tilt as a fifth number.
        for (std::size_t k = 0; k < r.trace.size(); ++k) {
            const auto& [t, p] = r.trace[k];
            out << (k ? ", " : "") << "[" << number(t) << ", " << number(p.x) << ", " << number(p.y) << ", " << number(p.z) << "]";
        }
        out << "]}";
    }
    out << (props_.empty() ? "]\n" : "\n  ]\n") << "}\n";
    return out.str();
}

bool RunReport::write(const std::string& path, double seconds, std::uint64_t frames, std::uint64_t physicsSteps,
                      std::string& error) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << toJson(seconds, frames, physicsSteps);
    // Closing flushes the buffer, so a full disk may show only now; testing the stream before this
    // would miss it. A file that never opened fails the same test.
    file.close();
    if (!file) {
        error = "cannot write the report " + path;
        return false;
    }
    return true;
}
