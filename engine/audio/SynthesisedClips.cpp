/*
 * Renders the game's sounds into buffers of samples. A typical one-shot sets up noise, filters and
 * oscillators, then hands render a lambda that sums a few layers, each under its own envelope, and
 * finished scales and fades the sum. The lambdas capture that state by reference, so samples must
 * be made in order and each generator advanced at most once a sample. A variant number settles
 * pitch, seeds and, for whoosh, length, and the same number gives the same samples. The music loop
 * is instead assembled from short notes mixed into a buffer of fixed length.
 */
#include "engine/audio/SynthesisedClips.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kn::clips {

using namespace synth;

namespace {

// Takes of one sound differ a little in pitch and fully in their noise.
float takePitch(int variant) {
    constexpr std::array<float, 3> kPitch{1.0f, 1.07f, 0.93f};
    // The double remainder keeps the index in 0..2 for zero and negative variants too: 1, 2 and 3
    // give 1, 1.07 and 0.93, and 0 gives 0.93.
    return kPitch[std::size_t(((variant - 1) % 3 + 3) % 3)];
}
// The sound number keeps the noise of different clips apart, so a new clip, or a second generator
// within one, needs a number of its own. The products wrap modulo 2^32, which is well defined for
// unsigned values.
std::uint32_t takeSeed(int variant, std::uint32_t sound) { return sound * 2654435761u + std::uint32_t(variant) * 7919u; }

// A sine whose pitch falls from hz0 to hz1 over sweep seconds: the body of every thump.
struct Thump {
    Oscillator osc;
    float hz0, hz1, sweep, tau;
    // Once t passes sweep, expSweep holds hz1, so the tail stays at a steady pitch and tau alone
    // sets how long it lasts.
    float operator()(float t) { return osc.sine(expSweep(hz0, hz1, t / sweep)) * attackDecay(t, 0.002f, tau); }
};

// A layer that is laid into a longer sound ends in a short fade, so that cutting off its tail
// leaves no click in the middle of the sound.
Buffer faded(Buffer b) {
    softenEdges(b, 0.0005f, 0.02f);
    return b;
}

// Since the result is scaled to peak, the gains in a plain sum of layers matter only relative to
// each other. Scaling comes before the fades, so a loudest sample within the first millisecond or
// the last 30 ms ends up below peak.
Buffer finished(Buffer b, float peak) {
    normalize(b, peak);
    softenEdges(b, 0.001f, 0.03f);
    return b;
}

}  // namespace

Buffer punch(int variant) {
    float p = takePitch(variant);
    Noise noise(takeSeed(variant, 1));
    Filter slapFilter, snapFilter;
    Thump thump{{}, 150 * p, 48 * p, 0.12f, 0.07f};
    return finished(render(0.35f, [&](float t) {
        // One draw feeds both filters, so slap and snap are cut from the same noise. A second call
        // here would shift the sequence and change every take.
        float n = noise.next();
        float slap = slapFilter.lowpass(n, 1700 * p, 0.9f) * decay(t, 0.028f);
        float snap = snapFilter.highpass(n, 3200) * decay(t, 0.004f);
        return 0.9f * thump(t) + 0.9f * slap + 0.3f * snap;
    }), 0.8f);
}

Buffer kick(int variant) {
    float p = takePitch(variant);
    Noise noise(takeSeed(variant, 2));
    Filter slapFilter, thwackFilter;
    Thump thump{{}, 115 * p, 36 * p, 0.16f, 0.11f};
    return finished(render(0.45f, [&](float t) {
        float n = noise.next();
        // The band around 900 Hz dies twice as fast as the low thwack, so the hit darkens as it
        // fades.
        float slap = slapFilter.bandpass(n, 900 * p, 1.2f) * decay(t, 0.04f);
        float thwack = thwackFilter.lowpass(n, 380, 0.8f) * decay(t, 0.08f);
        return 1.0f * thump(t) + 1.2f * slap + 0.8f * thwack;
    }), 0.85f);
}

Buffer whoosh(int variant) {
    float p = takePitch(variant);
    // Length alternates every two variants and pitch cycles every three, so their combinations
    // repeat after six.
    float length = variant % 2 ? 0.42f : 0.32f;
    Noise noise(takeSeed(variant, 3));
    Filter air, edge;
    return finished(render(length, [&](float t) {
        float x = t / length;
        // The pitch of the air rises while the limb speeds up and falls as it passes.
        float centre = x < 0.6f ? expSweep(350 * p, 2300 * p, x / 0.6f) : expSweep(2300 * p, 700 * p, (x - 0.6f) / 0.4f);
        float n = noise.next();
        float body = air.bandpass(n, centre, 2.2f) + 0.5f * edge.bandpass(n, centre * 1.9f, 4.0f);
        // The swell peaks at x = 0.5, a little before the pitch does at 0.6. The power narrows the
        // bump: a quarter of the way in, bell gives 0.5 and the swell about 0.35.
        float swell = std::pow(bell(x, 0.0f, 1.0f), 1.5f);
        return body * swell;
    }), 0.6f);
}

Buffer knockout() {
    Noise noise(takeSeed(1, 4));
    Filter thudFilter;
    Thump thud{{}, 95, 34, 0.25f, 0.2f};
    Oscillator carrier, modulator, sub;
    return finished(render(1.6f, [&](float t) {
        float body = thud(t) + 0.8f * thudFilter.lowpass(noise.next(), 320) * decay(t, 0.1f);
        // The ringing "ding": an FM bell with an inharmonic ratio whose brightness dies first.
        float tb = t - 0.04f;
        float ring = 0;
        // The bell enters 40 ms after the thud. Its two oscillators stand still until then, so the
        // ring starts from phase 0.
        if (tb > 0) {
            // At tb = 0.25 the index has fallen from 3.5 to about 1.3 radians, while the ring's
            // level is still about 0.6.
            float index = 3.5f * decay(tb, 0.25f);
            ring = carrier.sinePm(660, index * modulator.sine(660 * 3.5f)) * attackDecay(tb, 0.003f, 0.5f);
        }
        float boom = sub.sine(expSweep(55, 40, t / 1.0f)) * attackDecay(t, 0.01f, 0.35f);
        return 0.9f * body + 0.45f * ring + 0.5f * boom;
    }), 0.85f);
}

Buffer dismember(int variant) {
    float p = takePitch(variant);
    Noise noise(takeSeed(variant, 5));
    Noise scatter(takeSeed(variant, 55));
    // Cracks at scattered moments in the first quarter second, each with its own colour.
    struct Crack {
        float at, hz, tau;
        Filter filter;
    };
    std::array<Crack, 7> cracks{};
    for (auto& c : cracks) {
        // The draws lie in -1..1, so a crack starts between 0 and 0.25 s, centres on 700 to 2500
        // Hz before the pitch factor, and has a time constant of 8 to 20 ms. A first draw of 0.5
        // gives a start of 0.1875 s.
        c.at = 0.25f * (0.5f + 0.5f * scatter.next());
        c.hz = (1600 + 900 * scatter.next()) * p;
        c.tau = 0.014f + 0.006f * scatter.next();
    }
    Filter squelch;
    Oscillator wobble;
    Thump thud{{}, 85 * p, 40 * p, 0.1f, 0.08f};
    return finished(render(0.7f, [&](float t) {
        float n = noise.next();
        float crunch = 0;
        // Each filter runs from the first sample, but decay returns 0 until its crack's moment.
        // Taking c by reference keeps the filter's state between samples; a copy would lose it.
        for (auto& c : cracks) crunch += c.filter.bandpass(n, c.hz, 1.5f) * decay(t - c.at, c.tau);
        // The cutoff swings between 200 and 900 Hz, 23 times a second.
        float cutoff = 550 + 350 * wobble.sine(23);
        float wet = squelch.lowpass(n, cutoff, 2.5f) * attackDecay(t, 0.01f, 0.15f);
        return 1.1f * crunch + 0.9f * wet + 0.8f * thud(t);
    }), 0.8f);
}

Buffer jump(int variant) {
    float p = takePitch(variant);
    Noise noise(takeSeed(variant, 6));
    Filter puffFilter;
    Oscillator hop, vibrato;
    return finished(render(0.3f, [&](float t) {
        float hz = expSweep(170 * p, 520 * p, t / 0.18f) * (1.0f + 0.01f * vibrato.sine(30));
        // The triangle wave begins at -1; the 6 ms rise from zero hides that jump.
        float tone = hop.triangle(hz) * attackDecay(t, 0.006f, 0.08f);
        float puff = puffFilter.lowpass(noise.next(), 1200, 0.7f) * attackDecay(t, 0.003f, 0.04f);
        return 0.7f * tone + 0.9f * puff;
    }), 0.7f);
}

Buffer click(int variant) {
    float p = takePitch(variant);
    Noise noise(takeSeed(variant, 7));
    Filter tickFilter;
    Oscillator ping, body;
    // In a clip of 80 ms the closing 30 ms fade covers more than a third, but by then the ping has
    // already fallen below 2% of its level.
    return finished(render(0.08f, [&](float t) {
        float tick = tickFilter.bandpass(noise.next(), 4200 * p, 1.5f) * decay(t, 0.003f);
        return 0.5f * ping.sine(1850 * p) * decay(t, 0.012f) + 0.4f * body.sine(620 * p) * decay(t, 0.02f) + 0.9f * tick;
    }), 0.7f);
}

namespace {
// An additive bell note: a few slightly stretched partials, the higher ones dying sooner.
Buffer bellNote(float hz, float seconds) {
    constexpr std::array<float, 4> ratio{1.0f, 2.01f, 3.03f, 4.17f};
    constexpr std::array<float, 4> level{1.0f, 0.45f, 0.22f, 0.1f};
    constexpr std::array<float, 4> tau{0.55f, 0.32f, 0.18f, 0.09f};
    // Each partial needs an oscillator of its own because an oscillator holds a single phase. The
    // tables above share its index, so all four arrays must keep the same length.
    std::array<Oscillator, 4> partials{};
    return faded(render(seconds, [&](float t) {
        float s = 0;
        for (std::size_t i = 0; i < partials.size(); ++i)
            s += level[i] * partials[i].sine(hz * ratio[i]) * attackDecay(t, 0.003f, tau[i]);
        return s;
    }));
}
}  // namespace

Buffer chime() {
    Buffer out = bellNote(noteHz(88), 1.2f);  // E6
    // Without wrap the buffer grows to hold the later note, from 1.2 to 1.29 s.
    mix(out, bellNote(noteHz(95), 1.2f), 0.09f, 0.8f);  // then B6
    return finished(std::move(out), 0.7f);
}

Buffer spawn() {
    Noise noise(takeSeed(1, 8));
    Filter rise;
    constexpr std::array<float, 4> chord{72, 76, 79, 84};  // C5 E5 G5 C6
    std::array<Oscillator, 4> voices{};
    Oscillator vibrato;
    Buffer out = render(1.1f, [&](float t) {
        float sweep = rise.bandpass(noise.next(), expSweep(300, 4500, t / 0.8f), 3.0f) * bell(t, 0.0f, 0.9f);
        // One vibrato scales all four notes by the same ratio, so the chord wavers without going
        // out of tune with itself.
        float wobble = 1.0f + 0.004f * vibrato.sine(6);
        float pad = 0;
        for (std::size_t i = 0; i < chord.size(); ++i) pad += voices[i].sine(noteHz(chord[i]) * wobble);
        // The pad rises in a straight line until 0.45 s, holds until 0.6 s, then decays.
        float swell = std::min(1.0f, t / 0.45f) * (t < 0.6f ? 1.0f : decay(t - 0.6f, 0.22f));
        return 0.8f * sweep + 0.25f * pad * swell;
    });
    mix(out, bellNote(noteHz(96), 0.5f), 0.55f, 0.3f);  // a sparkle on top as it arrives
    return finished(std::move(out), 0.75f);
}

Buffer reset() {
    Noise noise(takeSeed(1, 9));
    Filter hiss;
    Oscillator carrier, modulator;
    Thump thump{{}, 110, 50, 0.08f, 0.06f};
    return finished(render(0.7f, [&](float t) {
        float hz = expSweep(720, 170, t / 0.5f);
        float index = 2.2f * decay(t, 0.25f);
        // The modulator follows the falling pitch at twice its frequency, so the tone keeps its
        // harmonic character through the swoop.
        float swoop = carrier.sinePm(hz, index * modulator.sine(hz * 2.0f)) * attackDecay(t, 0.01f, 0.2f);
        float air = hiss.lowpass(noise.next(), expSweep(5000, 400, t / 0.5f)) * attackDecay(t, 0.02f, 0.12f);
        return 0.7f * swoop + 0.35f * air + 0.6f * thump(t);
    }), 0.75f);
}

Buffer gunshot(int variant) {
    float p = takePitch(variant);
    Noise noise(takeSeed(variant, 10));
    Filter crackFilter, bodyFilter, tailFilter;
    Thump boom{{}, 80 * p, 42 * p, 0.12f, 0.09f};
    return finished(render(0.9f, [&](float t) {
        float n = noise.next();
        float crack = crackFilter.highpass(n, 2200) * decay(t, 0.006f);
        float body = bodyFilter.lowpass(n, 2000 * p) * decay(t, 0.03f);
        // The room answering: a darker, longer noise tail.
        float tail = tailFilter.lowpass(n, 750 * p) * attackDecay(t, 0.01f, 0.25f);
        float s = 1.2f * crack + 1.0f * body + 0.9f * boom(t) + 0.45f * tail;
        // The curve flattens peaks: a sum of 1 becomes about 0.91 and a sum of 2 only about 0.99.
        // Unlike in the other clips, the overall gain before this point therefore changes the
        // sound, and raising it lifts the tail against the crack.
        return std::tanh(1.5f * s);  // a little saturation gives the shot its bite
    }), 0.85f);
}

Buffer shellClink(int variant) {
    float p = takePitch(variant);
    Noise noise(takeSeed(variant, 11));
    constexpr std::array<float, 4> modes{3100, 4870, 7350, 9400};
    constexpr std::array<float, 4> tau{0.09f, 0.06f, 0.04f, 0.03f};
    // A bounce rings the metal again, softer and a hair lower each time.
    auto strike = [&](float pitch) {
        // Oscillators and filter are made afresh, so each ring starts from phase 0, while the
        // shared noise runs on and gives each bounce a different tap.
        std::array<Oscillator, 4> partials{};
        Filter tapFilter;
        return faded(render(0.25f, [&](float t) {
            float s = tapFilter.highpass(noise.next(), 5000) * decay(t, 0.002f);
            for (std::size_t i = 0; i < modes.size(); ++i) s += 0.4f * partials[i].sine(modes[i] * pitch) * decay(t, tau[i]);
            return s;
        }));
    };
    Buffer out = strike(p);
    // The strikes fall at 0, 0.11 and 0.19 s, the gaps shrinking while the gain halves each time.
    mix(out, strike(p * 0.99f), 0.11f, 0.5f);
    mix(out, strike(p * 0.985f), 0.19f, 0.25f);
    return finished(std::move(out), 0.6f);
}

Buffer spark() {
    Noise noise(takeSeed(1, 12));
    Noise gate(takeSeed(1, 120));
    Filter crackle, buzzFilter;
    Oscillator buzz;
    float gateLevel = 0;
    int gateSamples = 0;
    return finished(render(0.5f, [&](float t) {
        // Crackle: the noise switched on and off in bursts of a millisecond or two.
        if (--gateSamples <= 0) {
            // Each burst takes two draws, one for on or off and one for its length of 30 to 90
            // samples, about 0.7 to 2 ms. The counter starts at 0, so the first sample already
            // draws.
            gateLevel = gate.next() > 0.1f ? 1.0f : 0.0f;
            gateSamples = 30 + int(60 * (0.5f + 0.5f * gate.next()));
        }
        // The gate comes after the filter, which keeps running on noise while the gate is shut.
        float zap = crackle.bandpass(noise.next(), 3000, 0.8f) * gateLevel;
        float hum = buzzFilter.lowpass(buzz.saw(120), 900);
        return (1.0f * zap + 0.5f * hum) * attackDecay(t, 0.002f, 0.12f);
    }), 0.7f);
}

// ---------------------------------------------------------------- music

namespace {

// At 96 beats a minute a beat lasts 0.625 s, an eighth 0.3125 s and a bar 2.5 s.
constexpr float kBeat = 60.0f / kMusicBeatsPerMinute;
constexpr float kBar = 4 * kBeat;
constexpr float kEighth = kBeat / 2;

// Pitches are MIDI note numbers, turned into hertz by noteHz.
struct Chord {
    float root;                 // bass note
    std::array<float, 3> tones; // pad voicing
};
// Each chord fills one bar of four beats, so these four match the sixteen of kMusicBeats. A fifth
// without a longer loop would wrap onto the first bar.
constexpr std::array<Chord, 4> kProgression{{
    {45, {57, 60, 64}},  // A minor
    {41, {57, 60, 65}},  // F
    {48, {55, 60, 64}},  // C
    {43, {55, 59, 62}},  // G
}};

Buffer padChord(const Chord& chord) {
    std::array<Oscillator, 6> saws{};
    Filter warmth;
    return render(kBar + 0.4f, [&](float t) {
        float s = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            float hz = noteHz(chord.tones[i]);
            // For note 57 (220 Hz) the pair runs at 219.34 and 220.66 Hz and beats about 1.3 times
            // a second.
            s += saws[2 * i].saw(hz * 0.997f) + saws[2 * i + 1].saw(hz * 1.003f);  // two detuned saws a note
        }
        // The chord outlasts its bar by 0.4 s and fades over its last 0.5 s, so it overlaps the
        // next chord's quarter-second rise. The level reaches zero by itself, which is why faded
        // is not needed.
        float level = std::min(1.0f, t / 0.25f) * std::clamp((kBar + 0.4f - t) / 0.5f, 0.0f, 1.0f);
        return warmth.lowpass(s, 1100, 0.6f) * level;
    });
}

Buffer bassNote(float midi) {
    Oscillator osc;
    Filter filter;
    return faded(render(kEighth * 1.5f, [&](float t) {
        // The cutoff drops from 1550 towards 250 Hz, so each note starts bright and quickly turns
        // dull.
        float cutoff = 250 + 1300 * decay(t, 0.05f);
        return filter.lowpass(osc.saw(noteHz(midi)), cutoff, 1.1f) * attackDecay(t, 0.004f, 0.16f);
    }));
}

Buffer pluck(float midi) {
    Oscillator osc;
    return faded(render(0.35f, [&](float t) { return osc.triangle(noteHz(midi)) * attackDecay(t, 0.002f, 0.1f); }));
}

Buffer kickDrum() {
    Oscillator osc;
    return faded(render(0.3f, [&](float t) { return osc.sine(expSweep(130, 45, t / 0.08f)) * attackDecay(t, 0.001f, 0.09f); }));
}

Buffer snareDrum(std::uint32_t seed) {
    Noise noise(seed);
    Filter filter;
    Oscillator tone;
    return faded(render(0.25f, [&](float t) {
        return 0.7f * filter.bandpass(noise.next(), 1900, 0.7f) * decay(t, 0.07f) + 0.4f * tone.sine(190) * decay(t, 0.04f);
    }));
}

// The time constant tau makes the difference between an open and a closed hat.
Buffer hiHat(std::uint32_t seed, float tau) {
    Noise noise(seed);
    Filter filter;
    return faded(render(0.12f, [&](float t) { return filter.highpass(noise.next(), 7500) * decay(t, tau); }));
}

}  // namespace

Buffer musicLoop() {
    // The length is fixed here at 10 s, or 441000 samples. Each mix below passes wrap as true, so
    // nothing can lengthen the loop.
    Buffer out(std::size_t(kMusicBeats * kBeat * kRate), 0.0f);
    constexpr std::array<int, 8> kBassPattern{1, 0, 0, 1, 1, 0, 1, 1};   // eighths that sound
    // Semitones added to the root, read only for eighths that sound: in the A minor bar the fourth
    // eighth plays 45 + 12 = 57.
    constexpr std::array<int, 8> kBassOctave{0, 0, 0, 12, 0, 0, 12, 0};
    // Indices into the chord's three pad tones, played an octave higher.
    constexpr std::array<int, 8> kArpStep{0, 1, 2, 1, 0, 2, 1, 2};
    Buffer kickSound = kickDrum(), snare = snareDrum(77), openHat = hiHat(91, 0.04f), closedHat = hiHat(93, 0.012f);
    for (std::size_t bar = 0; bar < kProgression.size(); ++bar) {
        const Chord& chord = kProgression[bar];
        float barStart = float(bar) * kBar;
        mix(out, padChord(chord), barStart, 0.05f, true);
        for (int e = 0; e < 8; ++e) {
            float at = barStart + float(e) * kEighth;
            if (kBassPattern[e]) mix(out, bassNote(chord.root + float(kBassOctave[e])), at, 0.45f, true);
            mix(out, pluck(chord.tones[kArpStep[e]] + 12), at, 0.12f, true);
            // Even eighths fall on the beat and take the closed hat; the open one sounds between
            // beats.
            mix(out, e % 2 ? openHat : closedHat, at, e % 2 ? 0.12f : 0.08f, true);
        }
        for (int beat : {0, 2}) mix(out, kickSound, barStart + float(beat) * kBeat, 0.8f, true);
        for (int beat : {1, 3}) mix(out, snare, barStart + float(beat) * kBeat, 0.5f, true);
        // This lands on the last eighth, at 9.6875 s, and ends just before the loop point.
        if (bar == kProgression.size() - 1) mix(out, kickSound, barStart + 3.5f * kBeat, 0.6f, true);  // a push into the loop
    }
    normalize(out, 0.7f);  // no edge fades: the wrapped tails make the loop seamless
    return out;
}

}  // namespace kn::clips
