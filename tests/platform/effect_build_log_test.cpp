// An effect built at its first Begin: a shader that does not compile is reported once, as one
// line of the game's log, and leaves the effect without passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/render_states.h"
#include "support/gl_fixture.h"

namespace {

using EffectBuildLogTest = gl_fixture::DeviceTest;

constexpr const char* kBrokenEffect = R"(vertex Screen {{
void main() { gl_Position = PixelToGlClip(in_position); }
}}
fragment Bad {{
void main() { o_colour0 = undefined_name; }
}}
technique T {
pass {
 vertex Screen
 fragment Bad
}
}
)";

// The effect's states go straight to the device.
class DeviceStates : public gfx::StateDevice {
  public:
    explicit DeviceStates(gfx::Device& device) : m_device(device) {}
    void SetRenderState(u32 state, u32 value) override { m_device.SetRenderState(state, value); }
    u32 GetRenderState(u32 state) const override { return m_device.GetRenderState(state); }
    void SetSamplerState(u32 sampler, u32 state, u32 value) override {
        m_device.SetSamplerState(sampler, state, value);
    }
    u32 GetSamplerState(u32 sampler, u32 state) const override {
        return m_device.GetSamplerState(sampler, state);
    }

  private:
    gfx::Device& m_device;
};

TEST_F(EffectBuildLogTest, ABuildErrorIsLoggedOnceAndTheEffectHasNoPasses) {
    std::string error;
    std::unique_ptr<gfx::Effect> effect = gfx::Effect::Parse("broken.fxo", kBrokenEffect, &error);
    ASSERT_NE(effect, nullptr) << error;
    effect->Attach(*m_device, std::make_unique<DeviceStates>(*m_device));

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    u32 passes = 7;
    EXPECT_FALSE(effect->Begin(&passes));
    EXPECT_EQ(passes, 0u);
    EXPECT_FALSE(effect->Begin(&passes)); // the failed build is not tried again
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors, "");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.rfind("broken.fxo: technique T pass 0: ", 0), 0u) << log;
    EXPECT_NE(log.find("undefined_name"), std::string::npos) << log;
    EXPECT_FALSE(effect->IsBuilt());
}

} // namespace
