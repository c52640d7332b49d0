/*
 * Turns seeded noise and running phases into sample values, filters and shapes them, and combines
 * rendered buffers. Noise, Oscillator and Filter carry state from call to call, so a sound must
 * call them once per sample, in order, and give each layer its own Oscillator or Filter. The
 * envelopes depend on nothing but their arguments, and the buffer helpers work afterwards on whole
 * layers.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace kn::synth {

// A zero state would stay zero under these shifts, which is why the constructor replaces a zero
// seed.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_) / 2147483648.0f - 1.0f;
}

float Oscillator::advance(float hz) {
    float before = phase_;
    // Half a cycle per sample is the Nyquist limit; saw reuses this step to size its correction.
    lastIncrement_ = std::clamp(hz / kRate, 0.0f, 0.5f);
    phase_ += lastIncrement_;
    phase_ -= std::floor(phase_);
    return before;
}

float Oscillator::triangle(float hz) {
    float p = advance(hz);
    return 1.0f - 4.0f * std::abs(p - 0.5f);
}

namespace {
// The polyBLEP correction that rounds a saw's jump over one sample on either side.
float polyBlep(float t, float dt) {
    // A zero step would divide by zero below. At t = 0 the result is -1, so saw gives -1 + 1 = 0,
    // the middle of its jump.
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0;
}
}  // namespace

float Oscillator::saw(float hz) {
    float p = advance(hz);
    return 2.0f * p - 1.0f - polyBlep(p, lastIncrement_);
}

// Zavalishin's TPT state-variable filter:
//   g = tan(pi fc / fs), k = 1/q
//   hp = (x - (k + g) s1 - s2) / (1 + g (k + g))
//   bp = g hp + s1,  lp = g bp + s2,  then s1 = 2 bp - s1', s2 = 2 lp - s2'
Filter::Out Filter::process(float x, float cutoffHz, float q) {
    // The tangent grows without bound towards half the sample rate, so the cutoff stops at 19845
    // Hz.
    float fc = std::clamp(cutoffHz, 10.0f, kRate * 0.45f);
    float g = std::tan(kTwoPi * 0.5f * fc / kRate);
    float k = 1.0f / std::max(q, 0.05f);
    float high = (x - (k + g) * ic1_ - ic2_) / (1.0f + g * (k + g));
    float band = g * high + ic1_;
    float low = g * band + ic2_;
    ic1_ = 2.0f * band - ic1_;
    ic2_ = 2.0f * low - ic2_;
    return {low, band, high};
}

// Being zero before time 0 lets a caller delay a layer by passing t minus its start.
float decay(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }

float attackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

float bell(float t, float start, float end) {
    if (t <= start || t >= end) return 0;
    float x = (t - start) / (end - start);
    return 0.5f - 0.5f * std::cos(kTwoPi * x);
}

// Equal steps of x multiply the pitch equally: 100 to 400 gives 200 at x = 0.5. Both ends must be
// above zero.
float expSweep(float from, float to, float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return from * std::pow(to / from, x);
}

float noteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

void mix(Buffer& into, const Buffer& layer, float atSeconds, float gain, bool wrap) {
    std::size_t start = std::size_t(std::max(0.0f, atSeconds) * kRate);
    if (!wrap && into.size() < start + layer.size()) into.resize(start + layer.size(), 0.0f);
    // The modulo below needs a buffer that is not empty.
    if (into.empty()) return;
    for (std::size_t i = 0; i < layer.size(); ++i) into[(start + i) % into.size()] += gain * layer[i];
}

void normalize(Buffer& buffer, float peak) {
    float loudest = 0;
    for (float s : buffer) loudest = std::max(loudest, std::abs(s));
    // Silence stays as it is; scaling it would divide by zero.
    if (loudest <= 0) return;
    for (float& s : buffer) s *= peak / loudest;
}

void softenEdges(Buffer& buffer, float fadeInSeconds, float fadeOutSeconds) {
    std::size_t in = std::min(buffer.size(), std::size_t(fadeInSeconds * kRate));
    std::size_t out = std::min(buffer.size(), std::size_t(fadeOutSeconds * kRate));
    for (std::size_t i = 0; i < in; ++i) buffer[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < out; ++i) buffer[buffer.size() - 1 - i] *= float(i) / float(out);
}

}  // namespace kn::synth
