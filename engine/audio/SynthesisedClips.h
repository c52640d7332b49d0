#pragma once
// The game's sounds, each made in code from noise, oscillators, filters and envelopes. A variant
// number gives a family of similar takes (three punches that are not the same punch), so that
// repeated hits do not sound like one sample on repeat.
#include "engine/audio/Synth.h"

namespace kn::clips {

synth::Buffer punch(int variant);       // a fist landing on a body: low thump, fleshy slap, snap
synth::Buffer kick(int variant);        // heavier and lower than a punch
synth::Buffer whoosh(int variant);      // a limb or weapon cutting the air
synth::Buffer knockout();               // a heavy thud and a ringing bell
synth::Buffer dismember(int variant);   // a wet crunch
synth::Buffer jump(int variant);        // push-off puff and a rising hop
synth::Buffer click(int variant);       // a menu button
synth::Buffer chime();                  // a pick-up collected, a score
synth::Buffer spawn();                  // a fighter entering: rising shimmer and a chord
synth::Buffer reset();                  // a fighter put back: a falling swoop
synth::Buffer gunshot(int variant);     // crack, boom and room tail
synth::Buffer shellClink(int variant);  // a spent case bouncing on the floor
synth::Buffer spark();                  // an electric crackle
// Four bars of A minor, F, C, G at 96 beats a minute with pad, bass, arpeggio and drums,
// exactly sixteen beats long and seamless when looped.
synth::Buffer musicLoop();

constexpr float kMusicBeatsPerMinute = 96.0f;
constexpr int kMusicBeats = 16;

}  // namespace kn::clips
