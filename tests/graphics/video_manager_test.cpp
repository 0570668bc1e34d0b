/*
 * Tests the VideoManager singleton on tiny AVI files written by a fixture: loading, per-stream
 * lengths, time kept in whole milliseconds, moving from one stream to the next, finishing,
 * restarting, and release and reload. It also checks that cut, foreign and FIFO files are refused
 * with a reason. A FakeDecoder stands behind a Video to count which pictures are fetched and how
 * often the file is rewound. Finally, video::Clip is checked directly for time-to-picture mapping
 * and forward-only decoding.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/video_manager.h"
#include "platform/video/clip.h"
#include "support/avi_fixture.h"
#include "support/fifo_fixture.h"
#include "support/package_fixture.h"

namespace {

class VideoManagerTest : public ::testing::Test {
  protected:
    // The manager is a singleton, so destroying it after each test lets the next Instance call
    // start with no videos loaded.
    void TearDown() override { VideoManager::DestroyInstance(); }

    // A video of the given frame counts at 10 frames per second.
    std::string Avi(const std::string& name, const std::vector<int>& frames) {
        const auto path = m_folder / name;
        EXPECT_TRUE(avi_fixture::WriteTinyAvi(path, frames));
        return path.string();
    }

    VideoManager& videos = *VideoManager::Instance();
    package_fixture::ScratchFolder m_folder;
};

TEST_F(VideoManagerTest, ReadsTheLengthOfEveryVideoStream) {
    // Five and twelve frames at 10 a second give streams of 500 and 1200 ms.
    const std::string path = Avi("two.avi", {5, 12});
    Video* video = videos.Load(path.c_str(), nullptr);
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->videoStreams.size(), 2u);
    EXPECT_EQ(video->videoStreams[0].durationMs, 500);
    EXPECT_EQ(video->videoStreams[1].durationMs, 1200);
    EXPECT_EQ(video->name, path);
    // Loaded, not yet playing.
    EXPECT_FALSE(video->playing);
    EXPECT_FALSE(video->IsFinished());
    // A loaded video has no texture until it is played.
    EXPECT_EQ(videos.GetTexture(path.c_str()), nullptr);
}

TEST_F(VideoManagerTest, LoadingTheSameNameTwiceGivesTheSameVideo) {
    const std::string path = Avi("a.avi", {3});
    Video* first = videos.Load(path.c_str(), nullptr);
    EXPECT_EQ(videos.Load(path.c_str(), nullptr), first);
    EXPECT_EQ(videos.Videos().size(), 1u);
}

TEST_F(VideoManagerTest, PlaysEachStreamForItsLengthThenFinishes) {
    const std::string path = Avi("two.avi", {5, 12}); // 500 ms, then 1200 ms
    Video* video = videos.Load(path.c_str(), nullptr);
    ASSERT_NE(video, nullptr);
    videos.Restart(path.c_str());
    // Update returns true while a video is unfinished. Exactly 500 ms is not yet past the first
    // stream.
    EXPECT_TRUE(videos.Update(0.5f)); // at 500 ms: still the first stream
    EXPECT_EQ(video->streamIndex, 0u);
    // At 600 ms the first stream is over. The second starts at 0, so the 100 ms beyond the switch
    // are dropped.
    EXPECT_TRUE(videos.Update(0.1f)); // past it: the second starts at 0
    EXPECT_EQ(video->streamIndex, 1u);
    EXPECT_EQ(video->timeMs, 0);
    EXPECT_TRUE(videos.Update(1.2f));
    // At 1300 ms the second stream is past its 1200 ms. The video finishes, stops playing, returns
    // to stream 0, and Update returns false.
    EXPECT_FALSE(videos.Update(0.1f));
    EXPECT_TRUE(video->IsFinished());
    EXPECT_FALSE(video->playing);
    EXPECT_EQ(video->streamIndex, 0u);

    // Restart plays it again from the start.
    videos.Restart(path.c_str());
    EXPECT_TRUE(videos.IsUnfinished(path.c_str()));
    EXPECT_EQ(video->timeMs, 0);
    EXPECT_EQ(video->lastFrame, -1);
}

TEST_F(VideoManagerTest, TimeAdvancesInWholeMillisecondsAndOnlyWhilePlaying) {
    const std::string path = Avi("a.avi", {10});
    Video* video = videos.Load(path.c_str(), nullptr);
    ASSERT_NE(video, nullptr);
    // Before Restart the video is not playing, so its time stays at 0.
    videos.Update(0.3f);
    EXPECT_EQ(video->timeMs, 0); // not restarted
    videos.Restart(path.c_str());
    videos.Update(0.0004f);
    EXPECT_EQ(video->timeMs, 0);
    // Each update is cut to whole milliseconds on its own. 0.4 ms adds 0 and 12.6 ms adds 12,
    // giving 12, where the summed 13.0 ms would give 13.
    videos.Update(0.0126f);
    EXPECT_EQ(video->timeMs, 12);
    videos.Stop(path.c_str());
    // After Stop, updates no longer move the time.
    videos.Update(0.1f);
    EXPECT_EQ(video->timeMs, 12);
}

TEST_F(VideoManagerTest, UpdateIsFalseWithNothingLoadedAndTrueWhileAnyVideoIsUnfinished) {
    EXPECT_FALSE(videos.Update(0.1f));
    const std::string a = Avi("a.avi", {1});
    const std::string b = Avi("b.avi", {1});
    videos.Load(a.c_str(), nullptr);
    videos.Load(b.c_str(), nullptr);
    videos.Restart(a.c_str());
    // a's single frame lasts 100 ms, so 200 ms finishes it. b was never restarted and still counts
    // as unfinished until it is unloaded.
    EXPECT_TRUE(videos.Update(0.2f)); // a finishes; b is loaded but was never started
    EXPECT_FALSE(videos.IsUnfinished(a.c_str()));
    EXPECT_TRUE(videos.IsUnfinished(b.c_str()));
    videos.Unload(b.c_str());
    EXPECT_FALSE(videos.Update(0.1f));
    // A name that is not loaded is reported as not unfinished.
    EXPECT_FALSE(videos.IsUnfinished(b.c_str()));
}

TEST_F(VideoManagerTest, MissingAndUnreadableFilesLoadNothingAndSaySo) {
    const std::string missing = (m_folder / "missing.avi").string();
    testing::internal::CaptureStdout();
    EXPECT_EQ(videos.Load(missing.c_str(), nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Video filename " + missing + " was not found\nVideo failed to load\n");

    const auto junk = m_folder / "junk.avi";
    package_fixture::WriteFile(junk, std::string("this is not a video at all"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(videos.Load(junk.c_str(), nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Video (" + junk.string() + ") could not be read or has a bad format\n" +
                  junk.string() + ": is no AVI file\nVideo failed to load\n");
    EXPECT_TRUE(videos.Videos().empty());
}

// A video cut short would open and play its first pictures, then hold the last one for the
// length its header promises; one that is no AVI file at all could send FFmpeg's other
// readers after further files, and a FIFO would hold the game. Each is refused with why, and
// skipped as if it had ended.
TEST_F(VideoManagerTest, ACutOrForeignVideoIsRefusedWithWhy) {
    const std::string whole = Avi("whole.avi", {10});
    std::vector<u8> bytes = package_fixture::ReadFile(whole);
    ASSERT_GT(bytes.size(), 300u);
    const auto cut = m_folder / "cut.avi";
    // The first third of a whole AVI gives a file that starts correctly but ends early.
    package_fixture::WriteFile(cut, std::string(bytes.begin(), bytes.begin() + bytes.size() / 3));
    const auto playlist = m_folder / "list.avi";
    package_fixture::WriteFile(playlist, std::string("#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n"));
    // The fixture makes a named pipe with nothing writing to it, so an open that waited for a
    // writer would never return.
    const fifo_fixture::Fifo fifo(m_folder / "pipe.avi");
    ASSERT_TRUE(fifo.Made());
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{cut.string(), "is cut short"},
                 {playlist.string(), "is no AVI file"},
                 {fifo.Path(), "a FIFO (named pipe), not a file"}};
    for (const auto& c : cases) {
        video::OpenError error = video::OpenError::None;
        std::string reason;
        // A FIFO under a video's name is refused without waiting for a writer.
        std::unique_ptr<video::Clip> clip;
        // The open runs inside the fixture's check that it returns even though no writer ever
        // opens the pipe.
        ASSERT_TRUE(fifo.ReturnsWithoutAWriter([&] {
            clip = video::Clip::Open(c.path, &error, &reason);
        })) << c.path;
        EXPECT_EQ(clip, nullptr) << c.path;
        // Each bad file fails with BadFormat and a reason containing the expected words. Load then
        // logs the path followed by that reason.
        EXPECT_EQ(error, video::OpenError::BadFormat) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        testing::internal::CaptureStdout();
        EXPECT_EQ(videos.Load(c.path.c_str(), nullptr), nullptr);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.path + ": " + c.reason), std::string::npos) << log;
    }
    // A whole file still loads after the refusals.
    EXPECT_NE(videos.Load(whole.c_str(), nullptr), nullptr);
}

TEST_F(VideoManagerTest, ReleaseAndReloadKeepThePlaybackState) {
    const std::string path = Avi("a.avi", {10});
    Video* video = videos.Load(path.c_str(), nullptr);
    ASSERT_NE(video, nullptr);
    videos.Restart(path.c_str());
    videos.Update(0.25f);
    // ReleaseAll drops the streams but keeps the Video and its playback fields. ReloadAll reads
    // the streams again, and the 250 ms time and the playing flag survive.
    videos.ReleaseAll();
    EXPECT_TRUE(video->videoStreams.empty());
    videos.ReloadAll(nullptr);
    ASSERT_EQ(video->videoStreams.size(), 1u);
    EXPECT_EQ(video->timeMs, 250);
    EXPECT_TRUE(video->playing);
}

// A file of streams with the given lengths at 10 pictures a second that counts what is
// asked of it.
class FakeDecoder : public video::Decoder {
  public:
    // Each duration becomes one video stream.
    explicit FakeDecoder(std::vector<i32> durations) {
        for (i32 ms : durations) {
            m_streams.push_back({ms});
        }
    }
    const std::vector<video::VideoStream>& VideoStreams() const override { return m_streams; }
    u32 AudioStreamCount() const override { return 0; }
    // A time inside the stream maps to picture timeMs / 100, so 299 ms gives 2. A time at or past
    // the stream's length, or a stream that does not exist, gives -1.
    i32 TimeToSample(u32 stream, i32 timeMs) const override {
        return stream < m_streams.size() && timeMs < m_streams[stream].durationMs ? timeMs / 100
                                                                                  : -1;
    }
    // Records every picture requested and returns an empty picture.
    video::Picture Frame(u32 stream, i32 sample) override {
        frames.emplace_back(stream, sample);
        return {};
    }
    void Rewind() override { ++rewinds; }

    std::vector<std::pair<u32, i32>> frames;
    int rewinds = 0;

  private:
    std::vector<video::VideoStream> m_streams;
};

// Installs the fake as the video's file and keeps a raw pointer to it for the test. It then
// appends the fake's stream lengths to videoStreams and sets playing, so Update advances without a
// Restart.
Video& WithFake(Video& video, FakeDecoder*& fake, std::vector<i32> durations) {
    auto decoder = std::make_unique<FakeDecoder>(std::move(durations));
    fake = decoder.get();
    video.file = std::move(decoder);
    for (const video::VideoStream& stream : fake->VideoStreams()) {
        video.videoStreams.push_back({stream.durationMs});
    }
    video.playing = true;
    return video;
}

TEST(VideoPlaybackTest, APictureIsFetchedOnlyWhenTheTimeReachesAnotherOne) {
    Video video;
    FakeDecoder* fake = nullptr;
    WithFake(video, fake, {1000});
    // Updates of 0.4, 0.4 and 50.9 ms round down to 0, 0 and 50, so picture 0 is fetched once.
    // Only the step to 110 ms reaches picture 1.
    video.Update(0.0004f); // 0 ms: picture 0
    video.Update(0.0004f); // still 0 ms, still picture 0: nothing fetched
    video.Update(0.0509f); // 50 ms
    video.Update(0.0605f); // 110 ms: picture 1
    const std::vector<std::pair<u32, i32>> expected = {{0, 0}, {0, 1}};
    EXPECT_EQ(fake->frames, expected);
    EXPECT_EQ(video.timeMs, 110);
    EXPECT_EQ(video.lastFrame, 1);
    EXPECT_EQ(video.m_frames_fetched, 2u);
}

TEST(VideoPlaybackTest, StreamsPlayOneAfterAnotherWithoutDecodingAtTheSwitch) {
    Video video;
    FakeDecoder* fake = nullptr;
    WithFake(video, fake, {200, 300});
    video.Update(0.15f); // stream 0, picture 1
    // The switch resets the time to 0 and fetches nothing, so picture 0 of stream 1 is never asked
    // for. The next 200 ms lands on picture 2.
    video.Update(0.1f);  // 250 ms > 200: stream 1 starts, nothing fetched
    EXPECT_EQ(video.streamIndex, 1u);
    EXPECT_EQ(video.timeMs, 0);
    video.Update(0.2f); // stream 1, picture 2
    video.Update(0.2f); // 400 ms > 300: finished
    const std::vector<std::pair<u32, i32>> expected = {{0, 1}, {1, 2}};
    EXPECT_EQ(fake->frames, expected);
    EXPECT_TRUE(video.IsFinished());
    EXPECT_FALSE(video.playing);
}

TEST(VideoPlaybackTest, AVideoWithoutVideoStreamsFinishesAtItsFirstUpdate) {
    Video video;
    FakeDecoder* fake = nullptr;
    WithFake(video, fake, {});
    // With no stream to play, the first update finishes the video and asks for no picture.
    video.Update(0.01f);
    EXPECT_TRUE(video.IsFinished());
    EXPECT_TRUE(fake->frames.empty());
}

TEST_F(VideoManagerTest, RestartRewindsTheFile) {
    const std::string path = Avi("a.avi", {3});
    Video* video = videos.Load(path.c_str(), nullptr);
    ASSERT_NE(video, nullptr);
    FakeDecoder* fake = nullptr;
    // WithFake appends its streams, so the loaded ones are cleared first to leave just the fake's
    // single stream.
    video->videoStreams.clear();
    WithFake(*video, fake, {300});
    videos.Restart(path.c_str());
    videos.Restart(path.c_str());
    // Each Restart rewinds the file, even when the video was just restarted.
    EXPECT_EQ(fake->rewinds, 2);
}

TEST_F(VideoManagerTest, AClipDecodesForwardToThePictureAskedForAndBackOnlyAfterRewind) {
    const std::string path = Avi("two.avi", {4, 3});
    auto clip = video::Clip::Open(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->TimeToSample(0, 0), 0);
    // Four pictures at 10 a second cover 0 to 399 ms, and 299 ms falls in picture 2.
    EXPECT_EQ(clip->TimeToSample(0, 299), 2);
    EXPECT_EQ(clip->TimeToSample(0, 400), -1); // past the last picture
    EXPECT_EQ(clip->TimeToSample(2, 0), -1);

    const auto grey = [&](u32 stream, i32 sample) {
        const video::Picture picture = clip->Frame(stream, sample);
        EXPECT_EQ(picture.width, 2);
        EXPECT_EQ(picture.height, 2);
        // Returns the picture's first byte, or -1 when it has no pixels, so it can be matched
        // against the fixture's bytes.
        return picture.rgb != nullptr ? int(picture.rgb[0]) : -1;
    };
    EXPECT_EQ(grey(0, 2), avi_fixture::FrameByte(0, 2));
    // Asking for an earlier picture returns the current one, picture 2, again, since the clip only
    // decodes forward.
    EXPECT_EQ(grey(0, 1), avi_fixture::FrameByte(0, 2)); // never backwards
    EXPECT_EQ(grey(0, 3), avi_fixture::FrameByte(0, 3));
    clip->Rewind();
    // After Rewind, picture 0 can be reached again.
    EXPECT_EQ(grey(0, 0), avi_fixture::FrameByte(0, 0));
    // The next stream is read from the start of the file.
    EXPECT_EQ(grey(1, 1), avi_fixture::FrameByte(1, 1));
    EXPECT_EQ(grey(1, 2), avi_fixture::FrameByte(1, 2));
}

} // namespace
