// The renderer's message table: one handler per id, run with the message and its sender, and
// every message the renderer answers handed to the part that owns what it changes.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/message.h"
#include "graphics/graphics_message_table.h"
#include "graphics/graphics_process.h"
#include "graphics/render_settings.h"

namespace {

// The handler records the float payload and the sender id. The checks then show that Dispatch
// returns true only when a handler ran, and that PartOf gives back the part name passed to Add.
TEST(GraphicsMessageTable, RunsTheIdsHandlerWithTheMessageAndItsSender) {
    GraphicsMessageTable table;
    std::vector<std::pair<float, u32>> heard;
    table.Add(MSG_GRAPHICS_MOTION_BLUR, "frame", [&heard](BaseMessage& message, u32 fromId) {
        heard.emplace_back(message.ValueOr<float>(0.0f), fromId);
    });
    Message<float> blur(MSG_GRAPHICS_MOTION_BLUR, 0.5f);
    EXPECT_TRUE(table.Dispatch(blur, 22));
    // ASSERT stops here unless the handler ran exactly once, since the indexing below would
    // otherwise be out of range.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 0.5f);
    EXPECT_EQ(heard[0].second, 22u);
    EXPECT_STREQ(table.PartOf(MSG_GRAPHICS_MOTION_BLUR), "frame");

    // Ids without a handler, and ids beyond the list, are passed over.
    BaseMessage shake(MSG_GRAPHICS_RANDOM_CAMERA_SHAKE);
    // kMessageTypeCount + 3 lies past the last valid id, so both Dispatch and PartOf must
    // range-check rather than index the table directly.
    BaseMessage beyond(kMessageTypeCount + 3);
    EXPECT_FALSE(table.Dispatch(shake, 22));
    EXPECT_FALSE(table.Dispatch(beyond, 22));
    EXPECT_EQ(table.PartOf(MSG_GRAPHICS_RANDOM_CAMERA_SHAKE), nullptr);
    EXPECT_EQ(table.PartOf(kMessageTypeCount + 3), nullptr);
    // Still one entry: neither of the passed-over dispatches reached the motion-blur handler.
    EXPECT_EQ(heard.size(), 1u);
}

TEST(GraphicsMessageTable, AnIdHasOneHandler) {
    GraphicsMessageTable table;
    table.Add(MSG_GRAPHICS_MOTION_BLUR, "frame", [](BaseMessage&, u32) {});
    // A second Add for an id already taken throws std::logic_error and keeps the first
    // registration, as the PartOf check below shows.
    EXPECT_THROW(table.Add(MSG_GRAPHICS_MOTION_BLUR, "screen", [](BaseMessage&, u32) {}),
                 std::logic_error);
    EXPECT_STREQ(table.PartOf(MSG_GRAPHICS_MOTION_BLUR), "frame");
    // Valid ids run from 0 to kMessageTypeCount - 1, so kMessageTypeCount itself is rejected by
    // Add.
    EXPECT_THROW(table.Add(kMessageTypeCount, "frame", [](BaseMessage&, u32) {}), std::logic_error);
}

class RendererMessageTable : public ::testing::Test {
  protected:
    void SetUp() override {
        // The renderer writes into the global g_render_settings, so each test starts and ends with
        // default values to keep tests from affecting one another.
        g_render_settings = RenderSettings{};
        // Whatever the constructor prints is captured and dropped, keeping the test log clear.
        testing::internal::CaptureStdout();
        // No window is passed, so the renderer has no device, yet its message table is filled all
        // the same.
        m_graphics = std::make_unique<GraphicsProcess>(nullptr, nullptr, 0, 1024.0f, 3);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        m_graphics.reset();
        g_render_settings = RenderSettings{};
    }

    std::unique_ptr<GraphicsProcess> m_graphics;
};

TEST_F(RendererMessageTable, EachMessageGoesToThePartThatOwnsWhatItChanges) {
    // Each route pairs a message id with the part name the renderer registers for it.
    struct Route {
        u32 type;
        const char* part;
    };
    const Route routes[] = {
        {MSG_BUILDING_COUNT, "screen"},
        {MSG_LEVEL_EDITOR_MODE, "input"},
        {MSG_LEVEL_OBJECT_CREATED, "scene"},
        {MSG_PAUSE_COMPONENT_UPDATE, "settings"},
        {MSG_UNPAUSE_COMPONENT_UPDATE, "settings"},
        {MSG_PLAYER_CAMERA, "input"},
        {MSG_GRAPHIC_INPUT, "input"},
        {MSG_EDITOR_INPUT, "input"},
        {MSG_INPUT_STATE, "input"},
        {MSG_CREATE_PARTICLE_SYSTEM, "particles"},
        {MSG_GRAPHICS_CHECK_WINDOWED, "device"},
        {MSG_GRAPHICS_MOTION_BLUR, "frame"},
        {MSG_GRAPHICS_LASER_BEAM_CREATION, "lasers"},
        {MSG_GRAPHICS_LASER_BEAM_UPDATE, "lasers"},
        {MSG_GRAPHICS_LASER_BEAM_DELETION, "lasers"},
        {MSG_GRAPHICS_SAVE_SCREENSHOT, "device"},
        {MSG_GRAPHICS_EXPOSURE_CHANGE_START, "post chain"},
        {MSG_GRAPHICS_EXPOSURE_CHANGE_END, "post chain"},
        {MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE, "post chain"},
        {MSG_GRAPHICS_FULLSCREEN_SWITCH, "device"},
        {MSG_GRAPHICS_FULLSCREEN_SET, "device"},
        {MSG_GRAPHICS_RANDOM_CAMERA_SHAKE, "frame"},
        {MSG_GRAPHICS_BREAK_OBJECT, "scene"},
        {MSG_GRAPHICS_SET_EXPOSURE_VALUE, "post chain"},
        {MSG_GRAPHICS_GET_EXPOSURE_VALUE, "settings"},
        {MSG_GRAPHICS_SET_LIGHT_MULTIPLIER, "settings"},
        {MSG_GRAPHICS_SET_FOG_RANGE, "settings"},
        {MSG_GRAPHICS_SET_FDIST, "settings"},
        {MSG_GRAPHICS_PLAY_FILM_LEAD, "films"},
        {MSG_GRAPHICS_STOP_FILM_LEAD, "films"},
        {MSG_GRAPHICS_FADE_IN, "settings"},
        {MSG_GRAPHICS_FADE_OUT, "settings"},
        {MSG_GRAPHICS_PLAY_CREDITS, "films"},
        {MSG_GRAPHICS_STOP_CREDITS, "films"},
        {MSG_GRAPHICS_GET_GRAPHICS_ANIMATION, "resources"},
        {MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, "particles"},
        {MSG_GRAPHICS_INITIALIZE, "device"},
        {MSG_GRAPHICS_GET_COLLISION_MESH_DATA, "scene"},
        {MSG_GRAPHICS_GET_THREE_DEE_SETTING, "settings"},
        {MSG_GRAPHICS_SET_THREE_DEE_SETTING, "settings"},
        {MSG_GRAPHICS_SET_MOTION_BLUR_SETTING, "settings"},
        {MSG_GRAPHICS_GET_MOTION_BLUR_SETTING, "settings"},
        {MSG_GRAPHICS_CHANGE_RESOLUTION, "device"},
        {MSG_GRAPHICS_ENABLE_SHADOWS, "settings"},
        {MSG_GRAPHICS_GET_USE_NORMAL_DEFERRED_SHADER_QUALITY, "settings"},
        {MSG_GRAPHICS_SET_USE_NORMAL_DEFERRED_SHADER_QUALITY, "settings"},
        {MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT, "screen"},
        {MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT, "screen"},
        {MSG_SOUND_INSTANCE, "particles"},
        {MSG_GRAPHICS_TOGGLE_BLOOM, "post chain"},
    };
    // Messages() exposes the table the renderer filled during construction; here it is only read.
    const GraphicsMessageTable& table = m_graphics->Messages();
    u32 handled = 0;
    // Counting every registered id, not only the listed ones, makes the test fail when a handler
    // is added without a matching route here.
    for (u32 type = 0; type < kMessageTypeCount; ++type) {
        handled += table.PartOf(type) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(handled, std::size(routes)) << "a message the renderer handles is missing here";
    // Each listed id must be registered under exactly this part name; MessageTypeName labels a
    // failure with the message's name.
    for (const Route& route : routes) {
        const char* part = table.PartOf(route.type);
        ASSERT_NE(part, nullptr) << MessageTypeName(route.type);
        EXPECT_EQ(std::string(part), route.part) << MessageTypeName(route.type);
    }
    // Timings come to the renderer too, and do nothing there.
    EXPECT_EQ(table.PartOf(MSG_PROCESS_TIMINGS), nullptr);
    // MSG_PROCESS_TIMINGS has no table entry, yet HandleMessage must accept it without throwing.
    BaseMessage timings(MSG_PROCESS_TIMINGS);
    m_graphics->HandleMessage(&timings, 0);
}

} // namespace
