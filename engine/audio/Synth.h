#pragma once
// Building blocks for making sounds in code: deterministic noise, oscillators that follow a
// changing pitch, a state-variable filter that can sweep, envelopes, and helpers that lay
// rendered layers into one buffer. Every clip of the game is made from these.
#include <cmath>
#include <cstdint>
#include <vector>

namespace kn::synth {

constexpr float kRate = 44100.0f;
constexpr float kTwoPi = 6.28318530718f;

// White noise in -1..1 from a seeded xorshift generator, so that a clip is identical on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next();

private:
    std::uint32_t state_;
};

// An oscillator whose phase carries over when its frequency changes, so sweeps stay smooth.
class Oscillator {
public:
    float sine(float hz) { return std::sin(advance(hz) * kTwoPi); }
    float triangle(float hz);
    // A band-limited sawtooth (polyBLEP), bright without aliasing whistles at high pitches.
    float saw(float hz);
    // Phase modulation: a sine at hz, its phase pushed by modulation (radians); the basis of FM bells.
    float sinePm(float hz, float modulation) { return std::sin(advance(hz) * kTwoPi + modulation); }

private:
    float advance(float hz);  // returns the phase (0..1) before this step
    float phase_ = 0;
    float lastIncrement_ = 0;
};

// A state-variable filter (topology-preserving transform form): stable while its cutoff moves
// every sample, which sweeps and whooshes need.
class Filter {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, float cutoffHz, float q = 0.707f);
    float lowpass(float x, float hz, float q = 0.707f) { return process(x, hz, q).low; }
    float bandpass(float x, float hz, float q = 0.707f) { return process(x, hz, q).band; }
    float highpass(float x, float hz, float q = 0.707f) { return process(x, hz, q).high; }

private:
    float ic1_ = 0, ic2_ = 0;
};

// exp(-t / tau): a natural decay with time constant tau seconds.
float decay(float t, float tau);
// A linear rise over attack seconds, then an exponential decay with time constant tau.
float attackDecay(float t, float attack, float tau);
// 0 outside [start, end], a raised-cosine bump inside; for swells and whooshes.
float bell(float t, float start, float end);
// Linear interpolation of a with b by x in 0..1 along an exponential (pitch-like) curve.
float expSweep(float from, float to, float x);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float noteHz(float midiNote);

using Buffer = std::vector<float>;

// Renders seconds of sound, calling sampleAt(t) once per sample in order.
template <class F>
Buffer render(float seconds, F&& sampleAt) {
    Buffer out(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = sampleAt(float(i) / kRate);
    return out;
}
// Adds layer into into, starting atSeconds in, scaled by gain. With wrap, what runs past the end
// continues at the start (a seamless loop); without, into grows to fit.
void mix(Buffer& into, const Buffer& layer, float atSeconds = 0, float gain = 1, bool wrap = false);
// Scales so that the loudest sample has magnitude peak.
void normalize(Buffer& buffer, float peak);
// A short fade at both ends, so that no clip starts or stops with a click.
void softenEdges(Buffer& buffer, float fadeInSeconds = 0.001f, float fadeOutSeconds = 0.01f);

}  // namespace kn::synth
