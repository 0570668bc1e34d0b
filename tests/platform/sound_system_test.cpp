// The channel model of the sound layer, on the fake mixer, and tunes streamed by the real
// mixer on SDL's silent audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/fake_backend.h"
#include "platform/sound/sound_system.h"

namespace {

struct FakeSystem {
    FakeSystem() {
        auto backend = std::make_unique<sound::FakeBackend>(true, 4);
        fake = backend.get();
        system = std::make_unique<sound::System>(std::move(backend));
    }
    std::unique_ptr<sound::Clip> Clip() { return system->Load({1, 2, 3}, false); }

    sound::FakeBackend* fake = nullptr;
    std::unique_ptr<sound::System> system;
};

TEST(SoundSystem, TheFinalVolumeIsClampedAndNaNIsSilent) {
    FakeSystem s;
    struct Case {
        f32 volume;
        i32 mixer;
    };
    for (const Case& c : std::vector<Case>{
             {-0.5f, 0}, {std::nanf(""), 0}, {0.0f, 0}, {0.5f, 64}, {1.0f, 128}, {2.0f, 128}}) {
        SCOPED_TRACE(c.volume);
        s.system->SetVolume(1, c.volume);
        EXPECT_EQ(s.system->MixerVolume(1), c.mixer);
        EXPECT_EQ(s.fake->m_channels[1].volume, c.mixer);
    }
    EXPECT_EQ(s.system->MixerVolume(4), -1);
}

TEST(SoundSystem, APausedStartBeginsOnUnpauseAtTheVolumeSetMeanwhile) {
    FakeSystem s;
    auto clip = s.Clip();
    ASSERT_NE(clip, nullptr);
    s.system->PlayPaused(2, *clip, true);
    EXPECT_TRUE(s.system->IsPlaying(2));
    EXPECT_FALSE(s.fake->Playing(2));
    s.system->SetPaused(2, true);
    EXPECT_FALSE(s.fake->Playing(2));
    s.system->SetVolume(2, 0.25f);
    s.system->SetPaused(2, false);
    ASSERT_TRUE(s.fake->Playing(2));
    EXPECT_EQ(s.fake->m_channels[2].volume, 32);
    EXPECT_TRUE(s.fake->m_channels[2].loop);

    s.system->SetPaused(2, true);
    EXPECT_TRUE(s.fake->m_channels[2].paused);
    EXPECT_TRUE(s.system->IsPlaying(2));
    s.system->SetPaused(2, false);
    EXPECT_FALSE(s.fake->m_channels[2].paused);
    s.fake->End(2);
    EXPECT_FALSE(s.system->IsPlaying(2));

    // A stop drops a pending start too.
    s.system->PlayPaused(2, *clip, false);
    s.system->Stop(2);
    s.system->SetPaused(2, false);
    EXPECT_FALSE(s.system->IsPlaying(2));
}

TEST(SoundSystem, FreeingAClipHaltsItsChannelsAndDropsItsPendingStarts) {
    FakeSystem s;
    auto playing = s.Clip();
    auto other = s.Clip();
    s.system->PlayPaused(0, *playing, false);
    s.system->SetPaused(0, false);
    s.system->PlayPaused(1, *playing, false);
    s.system->PlayPaused(3, *other, false);
    s.system->SetPaused(3, false);
    playing.reset();
    EXPECT_FALSE(s.system->IsPlaying(0));
    EXPECT_FALSE(s.system->IsPlaying(1));
    EXPECT_TRUE(s.system->IsPlaying(3));
    EXPECT_EQ(s.fake->m_freed, 1u);
}

TEST(SoundSystem, IndicesPastTheChannelsAndAClosedDeviceDoNothing) {
    FakeSystem s;
    auto clip = s.Clip();
    EXPECT_TRUE(s.system->HasChannel(3));
    EXPECT_FALSE(s.system->HasChannel(4));
    s.system->PlayPaused(4, *clip, false);
    s.system->SetPaused(4, false);
    EXPECT_FALSE(s.system->IsPlaying(4));

    sound::System closed(std::make_unique<sound::FakeBackend>(false, 4));
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.ChannelCount(), 0u);
    EXPECT_EQ(closed.Load({1, 2, 3}, false), nullptr);
    EXPECT_EQ(s.system->Load({'b', 'a', 'd'}, false), nullptr);
    EXPECT_EQ(s.system->Load({}, false), nullptr);
}

std::vector<u8> MusicFile(const std::string& name) {
    std::ifstream in(std::string(GORVANE_SOURCE_DIR) + "/data/sounds/music/" + name,
                     std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The real mixer on the driver that plays to nowhere in real time.
class MixerSystem : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_system = std::make_unique<sound::System>();
        if (!m_system->IsOpen()) {
            GTEST_SKIP() << "no audio driver";
        }
    }
    std::unique_ptr<sound::System> m_system;
};

// A tune stays its file in memory; an effect, or a tune that is no MP3, is decoded whole.
TEST_F(MixerSystem, ATuneIsKeptAsItsFileAndAnEffectIsDecoded) {
    const std::vector<u8> tune = MusicFile("music.mp3");
    const std::vector<u8> leader = MusicFile("filmleader.wav");
    ASSERT_GT(tune.size(), 1000u);
    ASSERT_GT(leader.size(), 1000u);
    const auto streamed = m_system->Load(tune, true);
    const auto decoded = m_system->Load(tune, false);
    const auto wave = m_system->Load(leader, true);
    ASSERT_NE(streamed, nullptr);
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(streamed->HeldBytes(), tune.size());
    // 48 kbit/s against 44.1 kHz 16-bit stereo: some thirty times larger.
    EXPECT_GT(decoded->HeldBytes(), 20 * tune.size());
    EXPECT_NE(wave->HeldBytes(), leader.size());
    // Bytes that are no sound at all load as nothing, streamed or not.
    EXPECT_EQ(m_system->Load(std::vector<u8>(4096, 0xFF), true), nullptr);
}

// A streamed tune plays for its length and then ends; looped, it goes on; stopped, it stops.
TEST_F(MixerSystem, AStreamedTunePlaysItsLengthAndEndsUnlessItLoops) {
    using Clock = std::chrono::steady_clock;
    // "UFO Intro" is the shortest tune, about three seconds.
    const std::vector<u8> tune = MusicFile("UFO Intro [in game].mp3");
    const auto clip = m_system->Load(tune, true);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->IsStream());
    m_system->PlayPaused(0, *clip, false);
    m_system->PlayPaused(1, *clip, true);
    m_system->SetPaused(0, false);
    m_system->SetPaused(1, false);
    const Clock::time_point start = Clock::now();
    while (m_system->IsPlaying(0) && Clock::now() - start < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double played = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_FALSE(m_system->IsPlaying(0));
    EXPECT_GT(played, 2.0) << "the tune was played, not skipped";
    EXPECT_TRUE(m_system->IsPlaying(1)) << "the looping one goes on";
    m_system->Stop(1);
    EXPECT_FALSE(m_system->IsPlaying(1));
    // Started again on the same channel, the tune plays from its beginning.
    m_system->PlayPaused(0, *clip, false);
    m_system->SetPaused(0, false);
    EXPECT_TRUE(m_system->IsPlaying(0));
}

} // namespace
