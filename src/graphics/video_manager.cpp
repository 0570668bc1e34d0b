/*
 * Plays videos frame by frame into a texture. A Video opens a clip and keeps the duration of each
 * of its video streams. Update advances a millisecond clock through those streams in turn and
 * decodes a picture only when the clock reaches a new sample. That picture is uploaded into one
 * streaming texture, and only on the render thread. VideoManager is a lazily made singleton that
 * owns its Videos in a list and finds them by name. It loads each name once and advances,
 * restarts, stops and unloads them. Around a device reset, ReleaseAll closes every file and
 * ReloadAll opens them again.
 */
#include "graphics/video_manager.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"
#include "platform/system/log.h"
#include "platform/video/clip.h"

namespace {

// Made by Instance on first use and deleted by DestroyInstance.
VideoManager* g_video_manager = nullptr;

} // namespace

Video::Video() = default;

Video::~Video() {
    Release();
}

bool Video::Load(const char* fileName, gfx::Device* targetDevice) {
    device = targetDevice;
    video::OpenError error = video::OpenError::None;
    // On failure only a bad format or a missing file logs a line here; any other error just
    // returns false.
    file = video::Clip::Open(fileName, &error);
    if (file == nullptr) {
        if (error == video::OpenError::BadFormat) {
            sys::Log() << "Video (" << fileName << ") could not be read or has a bad format";
        } else if (error == video::OpenError::NotFound) {
            sys::Log() << "Video filename " << fileName << " was not found";
        }
        return false;
    }
    audioStreams = file->AudioStreamCount();
    // Cleared so that reopening the same Video during ReloadAll does not add its streams a second
    // time.
    videoStreams.clear();
    for (const video::VideoStream& stream : file->VideoStreams()) {
        videoStreams.push_back({stream.durationMs});
    }
    name = fileName;
    return true;
}

void Video::Update(float dt) {
    if (!playing) {
        return;
    }
    // dt is in seconds and is truncated to whole milliseconds, e.g. 0.0166 adds 16.
    timeMs += static_cast<i32>(std::trunc(dt * 1000.0));
    // Once the clock passes a stream's duration, the next stream starts at 0 ms and no picture is
    // fetched on this call. With no streams, such as after Release, the first Update finishes the
    // video.
    if (streamIndex >= videoStreams.size() || videoStreams[streamIndex].durationMs < timeMs) {
        ++streamIndex;
        timeMs = 0;
        if (streamIndex >= videoStreams.size()) {
            playing = false;
            finished = true;
            // The video goes back to its first stream, so it shows that stream when played again.
            streamIndex = 0;
        }
        return;
    }
    if (file == nullptr) {
        return;
    }
    const i32 sample = file->TimeToSample(streamIndex, timeMs);
    // A sample equal to the last one fetched, or −1, needs no decode.
    if (sample == lastFrame || sample == -1) {
        return;
    }
    lastFrame = sample;
    // Counted even when the picture is not uploaded below.
    ++m_frames_fetched;
    const video::Picture picture = file->Frame(streamIndex, sample);
    // Pixels go to GL only on the thread that draws.
    if (picture.rgb == nullptr || device == nullptr || !device->OnRenderThread()) {
        return;
    }
    if (m_frame_texture == nullptr) {
        // Sized by the first picture. Later pictures are passed with their own width and height.
        m_frame_texture = gfx::Texture::CreateStreaming(picture.width, picture.height);
    }
    m_frame_texture->UpdateRgb(picture.rgb, picture.width, picture.height);
    // texture points into m_frame_texture, which this Video owns. Release clears the pointer along
    // with the texture.
    texture = m_frame_texture.get();
}

void Video::Release() {
    // The name and the play state are kept, so ReloadAll can reopen the same file.
    file.reset();
    texture = nullptr;
    m_frame_texture.reset();
    audioStreams = 0;
    videoStreams.clear();
}

VideoManager* VideoManager::Instance() {
    if (g_video_manager == nullptr) {
        g_video_manager = new VideoManager;
    }
    return g_video_manager;
}

void VideoManager::DestroyInstance() {
    delete g_video_manager;
    g_video_manager = nullptr;
}

VideoManager::~VideoManager() {
    for (Video* v : m_videos) {
        delete v;
    }
    m_videos.clear();
}

Video* VideoManager::Find(const char* name) const {
    const auto found = std::find_if(m_videos.begin(), m_videos.end(),
                                    [name](const Video* v) { return v->name == name; });
    return found == m_videos.end() ? nullptr : *found;
}

Video* VideoManager::Load(const char* name, gfx::Device* device) {
    // An existing video is returned as it is, even when a different device is passed.
    if (Video* loaded = Find(name)) {
        return loaded;
    }
    Video* v = new Video;
    if (!v->Load(name, device)) {
        sys::LogLine("Video failed to load");
        delete v;
        return nullptr;
    }
    m_videos.push_back(v);
    return v;
}

void VideoManager::Restart(const char* name) {
    if (Video* v = Find(name)) {
        v->timeMs = 0;
        v->playing = true;
        v->finished = false;
        v->streamIndex = 0;
        // Setting −1 makes sure the first sample after the restart is fetched.
        v->lastFrame = -1;
        if (v->file != nullptr) {
            v->file->Rewind();
        }
    }
}

void VideoManager::Stop(const char* name) {
    if (Video* v = Find(name)) {
        v->Stop();
    }
}

void VideoManager::ToggleLogoVideo() {
    if (Video* v = Find(kLogoVideo)) {
        v->TogglePlaying();
    }
}

gfx::Texture* VideoManager::GetTexture(const char* name) const {
    const Video* v = Find(name);
    return v != nullptr ? v->texture : nullptr;
}

bool VideoManager::Update(float dt) {
    bool unfinished = false;
    for (Video* v : m_videos) {
        v->Update(dt);
        // Update runs before the test, so every video advances even after an unfinished one has
        // been found.
        unfinished = unfinished || !v->IsFinished();
    }
    return unfinished;
}

bool VideoManager::IsUnfinished(const char* name) const {
    const Video* v = Find(name);
    return v != nullptr && !v->IsFinished();
}

void VideoManager::Unload(const char* name) {
    if (Video* v = Find(name)) {
        m_videos.remove(v);
        delete v;
    }
}

void VideoManager::ReleaseAll() {
    for (Video* v : m_videos) {
        v->Release();
    }
}

void VideoManager::ReloadAll(gfx::Device* device) {
    for (Video* v : m_videos) {
        // The name is copied because Load assigns to v->name from the pointer it is given. If Load
        // fails, the video stays listed with no file.
        const std::string name = v->name;
        v->Load(name.c_str(), device);
    }
}
