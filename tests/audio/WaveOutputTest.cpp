// Through a real OpenAL Soft device: its "wave" backend records the mix to a file, so the test
// can tell that a played click reached the device and that silence stays silent.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

// The loudest sample of a 16-bit or 32-bit float PCM wave file, 0..1; -1 when unreadable.
float loudestSample(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return -1;
    int bits = 0;
    bool isFloat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        const char* body = &bytes[at + 8];
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            std::uint16_t tag, bitsPerSample;
            std::memcpy(&tag, body, 2);
            std::memcpy(&bitsPerSample, body + 14, 2);
            if (tag == 0xFFFE) std::memcpy(&tag, body + 24, 2);  // extensible: the sub-format's tag
            bits = bitsPerSample;
            isFloat = tag == 3;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            std::size_t available = std::min<std::size_t>(size, bytes.size() - at - 8);
            float loudest = 0;
            for (std::size_t i = 0; i + bits / 8 <= available; i += std::size_t(bits / 8)) {
                float s = 0;
                if (bits == 16 && !isFloat) {
                    std::int16_t v;
                    std::memcpy(&v, body + i, 2);
                    s = float(v) / 32768.0f;
                } else if (bits == 32 && isFloat) {
                    std::memcpy(&s, body + i, 4);
                } else {
                    return -1;
                }
                loudest = std::max(loudest, std::abs(s));
            }
            return loudest;
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

// Runs the engine with the device for about half a second of real time, playing clip at the start.
void runWithDevice(ClipHandle clip) {
    Engine engine;
    auto& audio = engine.addModule<Audio>(engine, Audio::Mode::Device);
    ASSERT_TRUE(audio.hasDevice());
    engine.createObject("Camera").addComponent<AudioListener>();
    auto& source = engine.createObject("Button").addComponent<AudioSource>();
    if (clip) source.playOneShot(clip);
    for (int frame = 0; frame < 30; ++frame) {
        engine.runFrame(1.0f / 60.0f);
        if (frame == 0 && clip) {
            EXPECT_EQ(audio.voicesPlaying(), 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the wave writer mixes in real time
    }
}

TEST(WaveOutput, AClickReachesTheDeviceAndSilenceStaysSilent) {
    fs::path dir = fs::temp_directory_path() / ("kinetra-wave-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path wav = dir / "out.wav", conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[wave]\nfile=" << wav.string() << "\n";
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::unsetenv("KINETRA_AUDIO_DEVICE");

    runWithDevice(nullptr);
    EXPECT_EQ(loudestSample(wav), 0.0f);

    runWithDevice(ClipLibrary::get("click1"));
    EXPECT_GT(loudestSample(wav), 0.2f);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kn
