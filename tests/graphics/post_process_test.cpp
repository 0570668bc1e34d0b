// The post-process chain's rules without a device: bloom kernel and sizes, which effects run,
// their parameters, the exposure and colour fades, the jitter, the letterbox and the order in
// which the chain's two targets are used.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/math_functions.h"
#include "graphics/hdr_bloom.h"
#include "graphics/post_process.h"
#include "graphics/post_process_chain.h"
#include "platform/gfx/effect.h"
#include "platform/input/keys.h"
#include "platform/system/crt_rand.h"
#include "support/package_fixture.h"

namespace {

// Reads a compiled effect from the source tree's data/shaders folder and parses it without a
// device. A parse failure is recorded as a non-fatal failure carrying the parser's message, and
// the null result is still returned to the caller.
std::unique_ptr<gfx::Effect> ParseShader(const std::string& file) {
    const std::vector<u8> bytes = package_fixture::ReadFile(
        std::filesystem::path(GORVANE_SOURCE_DIR) / "data/shaders" / file);
    std::string error;
    auto effect = gfx::Effect::Parse(file, std::string(bytes.begin(), bytes.end()), &error);
    EXPECT_NE(effect, nullptr) << error;
    return effect;
}

// Looks the parameter up by name and returns every float stored for it in the effect's parameter
// block. An unknown name fails the test and yields an empty vector, so callers that index the
// result must check its size first, as the tap test does with ASSERT_EQ.
std::vector<float> Values(const PostProcess& effect, const char* name) {
    const gfx::EffectHandle param = effect.GetEffect()->GetParameterByName(name);
    EXPECT_TRUE(param) << name;
    return param ? effect.GetEffect()->Parameters().Values(static_cast<u32>(param.index))
                 : std::vector<float>{};
}

// Returns the first float of the parameter, or -1 when there is none, so a missing parameter gives
// a visible wrong value instead of an out-of-range read.
float Value(const PostProcess& effect, const char* name) {
    const std::vector<float> values = Values(effect, name);
    return values.empty() ? -1.0f : values[0];
}

// The kernel has nine taps with the centre at index 4. Each pair i and 8 - i must mirror each
// other.
TEST(BloomTest, TheWeightsAreASymmetricBellAndTheOffsetsStepOneTexel) {
    const BloomKernel kernel = MakeBloomKernel(
        BloomStage::kGaussianScale, BloomStage::kGaussianMean, BloomStage::kGaussianDeviation, 160);
    // The centre weight is checked twice: against 0.4 / sqrt(2π·0.16), which is about 0.4 /
    // 1.0027, and as the plain number 0.399.
    EXPECT_NEAR(kernel.weights[4], 0.4f / std::sqrt(2.0f * 3.14159265f * 0.16f), 1e-6f);
    EXPECT_NEAR(kernel.weights[4], 0.399f, 0.001f);
    // For the four taps left of the centre, the weight equals its mirror tap and grows toward the
    // centre. The offset is the negative of its mirror.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(kernel.weights[i], kernel.weights[8 - i]) << i;
        EXPECT_LT(kernel.weights[i], kernel.weights[i + 1]) << i;
        EXPECT_FLOAT_EQ(kernel.offsets[i], -kernel.offsets[8 - i]) << i;
    }
    EXPECT_FLOAT_EQ(kernel.offsets[4], 0.0f);
    // With a 160-texel target, one step is 1/160. Tap 5 sits one step right of the centre and tap
    // 0 sits four steps left.
    EXPECT_FLOAT_EQ(kernel.offsets[5], 1.0f / 160.0f);
    EXPECT_FLOAT_EQ(kernel.offsets[0], -4.0f / 160.0f);
}

// The bright target is the screen halved. The blur target is the screen divided by eight, not the
// bright target divided by four, and both use integer division.
TEST(BloomTest, TargetSizesAreHalfAndAnEighthRoundedDown) {
    struct Case {
        i32 w, h;
        BloomSizes expected;
    };
    // Traced: 1279 / 2 = 639 and 797 / 2 = 398, while 1279 / 8 = 159 and 797 / 8 = 99. A 7x3
    // screen gives a 3x1 bright target and a 0x0 blur target.
    for (const Case& c : {Case{1280, 800, {640, 400, 160, 100}},
                          Case{1279, 797, {639, 398, 159, 99}}, Case{7, 3, {3, 1, 0, 0}}}) {
        const BloomSizes s = BloomTargetSizes(c.w, c.h);
        EXPECT_EQ(s.brightWidth, c.expected.brightWidth) << c.w;
        EXPECT_EQ(s.brightHeight, c.expected.brightHeight) << c.w;
        EXPECT_EQ(s.blurWidth, c.expected.blurWidth) << c.w;
        EXPECT_EQ(s.blurHeight, c.expected.blurHeight) << c.w;
    }
}

// The effects of the chain, parsed but without a device.
class ChainEffects : public ::testing::Test {
  protected:
    // Members are built in declaration order, so input and frame exist before any effect is given
    // frame. Moving frame below the effects would hand them an unconstructed object. The vertical
    // blur is given its parameter and technique names explicitly.
    ChainEffects()
        : threeDee(ParseShader("threedee.fxo"), frame),
          motion(ParseShader("motionblur.fxo"), frame), dof(ParseShader("depthoffield.fxo"), frame),
          vertical(ParseShader("gaussianblur.fxo"), frame, "GaussianBlurVertical",
                   "GaussianBlurVerticalTech"),
          noise(ParseShader("noisetexture.fxo"), frame, nullptr) {
        // The frame carries a pointer to the fixture's input, so Press, Hold and Release reach the
        // effects through it without re-wiring.
        frame.input = &input;
    }
    // The 1280x800 size is what the expectations below divide by: the 1/1280 pixel width, the
    // 800/512 wrap height and the tap scaling.
    static PostFrame Screen() {
        PostFrame frame;
        frame.width = 1280;
        frame.height = 800;
        return frame;
    }
    void Press(u8 key) { input.m_keys[key] = INPUT_PRESSED; }
    void Hold(u8 key) { input.m_keys[key] = INPUT_HELD; }
    // Clears every key at once, which is how the tests move to a frame with no key down.
    void Release() { input = InputState{}; }

    InputState input;
    PostFrame frame = Screen();
    ThreeDee threeDee;
    MotionBlur motion;
    DepthOfField dof;
    GaussianBlur vertical;
    NoiseTexture noise;
};

// Setting 0 runs only ThreeDee, 1 only depth of field, 2 both, and 3 neither. Motion blur stays
// off with no key pressed, and the vertical blur runs at every setting.
TEST_F(ChainEffects, WhichEffectsRunFollowsTheThreeDeeSetting) {
    struct Case {
        u32 setting;
        bool threeDee, motion, dof;
    };
    // The motion-blur flag starts cleared, before any key or toggle request has been seen.
    EXPECT_FALSE(motion.EnabledFlag());
    for (const Case& c : {Case{0, true, false, false}, Case{1, false, false, true},
                          Case{2, true, false, true}, Case{3, false, false, false}}) {
        frame.threeDee = c.setting;
        EXPECT_EQ(threeDee.IsEnabled(), c.threeDee) << c.setting;
        EXPECT_EQ(motion.IsEnabled(), c.motion) << c.setting;
        EXPECT_EQ(dof.IsEnabled(), c.dof) << c.setting;
        EXPECT_TRUE(vertical.IsEnabled()) << c.setting;
    }
}

TEST_F(ChainEffects, FunctionKeysToggleTheirEffects) {
    frame.threeDee = 1;
    // F6 switches motion blur on; the frame of the switch does not hold the old matrix.
    Press(input::key::F6);
    EXPECT_TRUE(motion.IsEnabled());
    EXPECT_FALSE(motion.Hold());
    Release();
    EXPECT_TRUE(motion.IsEnabled());
    EXPECT_TRUE(motion.Hold());
    // Without the motion-blur option it never runs.
    frame.motionBlurOption = false;
    EXPECT_FALSE(motion.IsEnabled());
    frame.motionBlurOption = true;
    // The camera shake's start toggles it like F6.
    frame.toggleRequest = true;
    // The request flips the flag that F6 set, so motion blur turns off here.
    EXPECT_FALSE(motion.IsEnabled());
    frame.toggleRequest = false;

    // F7, F4 and F5 each switch off depth of field, the vertical blur and the grain in turn. After
    // Release they stay off, so the toggles latch on the press and do not follow the held key.
    Press(input::key::F7);
    EXPECT_FALSE(dof.IsEnabled());
    Press(input::key::F4);
    EXPECT_FALSE(vertical.IsEnabled());
    Press(input::key::F5);
    EXPECT_FALSE(noise.IsEnabled());
    Release();
    EXPECT_FALSE(dof.IsEnabled());
    EXPECT_FALSE(vertical.IsEnabled());

    // F6 flips ThreeDee's technique whatever the setting; F7 toggles it at setting 2.
    frame.threeDee = 2;
    Press(input::key::F6);
    // The result is ignored: the call is made because it reads the keys, and that is what flips
    // ThreeDee's technique.
    threeDee.IsEnabled();
    EXPECT_TRUE(threeDee.MotionTechnique());
    EXPECT_EQ(threeDee.GetEffect()->CurrentTechnique(), "ThreeDeeTechMotionBlur");
    // At setting 2, F7 switches ThreeDee itself off.
    Press(input::key::F7);
    EXPECT_FALSE(threeDee.IsEnabled());
    Release();
    // With the motion-blur option cleared, ThreeDee stays off and its technique is back to the
    // plain one.
    frame.motionBlurOption = false;
    EXPECT_FALSE(threeDee.IsEnabled());
    EXPECT_EQ(threeDee.GetEffect()->CurrentTechnique(), "ThreeDeeTech");
}

// The seeded generator is drawn twice, mod 510, to predict the offsets. Reseeding with the same
// value makes SetParameters draw the same two numbers. Offsets fall in 0..509, so time_x and
// time_y stay below 510/512.
TEST_F(ChainEffects, TheGrainMovesByTheSeededGeneratorAndRepeatsEvery512Pixels) {
    crt::SeedRand(77);
    const int x = crt::Rand() % 510;
    const int y = crt::Rand() % 510;
    crt::SeedRand(77);
    noise.SetParameters(nullptr);
    EXPECT_FLOAT_EQ(Value(noise, "time_x"), static_cast<float>(x) / 512.0f);
    EXPECT_FLOAT_EQ(Value(noise, "time_y"), static_cast<float>(y) / 512.0f);
    // The wrap is the screen over 512: 1280 / 512 = 2.5 and 800 / 512 = 1.5625.
    EXPECT_FLOAT_EQ(Value(noise, "wrap_width"), 2.5f);
    EXPECT_FLOAT_EQ(Value(noise, "wrap_height"), 800.0f / 512.0f);
}

// At 30 fps, the first 60 frames only reach 2 s, and the scalar stays 1.
TEST(FrameRateScalarTest, TheScalarIsTheFrameRateOverTwoSecondsAsAFractionOfSixty) {
    FrameRateScalar rate;
    for (int i = 0; i < 60; ++i) {
        EXPECT_FLOAT_EQ(rate.Update(1.0f / 30.0f), 1.0f) << i;
    }
    // Frame 61 takes the window past 2 s: 61 frames in 2.033 s.
    EXPECT_NEAR(rate.Update(1.0f / 30.0f), 61.0f / (61.0f / 30.0f) / 60.0f, 1e-4f);
    // Faster than 60 fps is 1.
    for (int i = 0; i < 300; ++i) {
        rate.Update(1.0f / 120.0f);
    }
    EXPECT_FLOAT_EQ(rate.Value(), 1.0f);
}

// The view is placed at (1, 2, 3) and F6 is pressed. On that toggle frame, prev_view_proj must
// equal view_proj, so the first blurred frame has no motion.
TEST_F(ChainEffects, MotionBlurUsesTheCurrentMatrixOnTheFrameOfAToggle) {
    frame.threeDee = 1;
    frame.view = Math::MatrixTranslation(1.0f, 2.0f, 3.0f);
    Press(input::key::F6);
    ASSERT_TRUE(motion.IsEnabled());
    motion.SetParameters(nullptr);
    const std::vector<float> first = Values(motion, "view_proj");
    EXPECT_EQ(Values(motion, "prev_view_proj"), first);
    // Releasing the key and calling IsEnabled moves to the next frame, where the previous matrix
    // is held.
    Release();
    motion.IsEnabled();
    // A new view changes view_proj, while prev_view_proj keeps the first frame's matrix.
    frame.view = Math::MatrixTranslation(5.0f, 2.0f, 3.0f);
    motion.SetParameters(nullptr);
    EXPECT_EQ(Values(motion, "prev_view_proj"), first);
    EXPECT_NE(Values(motion, "view_proj"), first);
    EXPECT_EQ(motion.GetEffect()->CurrentTechnique(), "MotionBlurTech");
    // The forward technique reads a real depth image, so depthFromPosition is 0 there.
    EXPECT_EQ(Value(motion, "depthFromPosition"), 0.0f);
    // Setting deferred switches the technique only when SetParameters runs next.
    frame.deferred = true;
    motion.SetParameters(nullptr);
    EXPECT_EQ(motion.GetEffect()->CurrentTechnique(), "MotionBlurDeferredTech");
    // The deferred path's depth image is its position map, which the effect reads for it.
    EXPECT_EQ(Value(motion, "depthFromPosition"), 1.0f);
}

// The depth image reaches the effect's own depth map, whatever stage the effect file gives it.
TEST_F(ChainEffects, MotionBlurReadsTheFramesDepthImage) {
    // Only the address is compared below. The static int gives a distinct non-null pointer without
    // creating a device texture.
    static int anything = 0;
    gfx::Texture* const depth = reinterpret_cast<gfx::Texture*>(&anything);
    frame.depthTexture = depth;
    motion.SetParameters(nullptr);
    const gfx::EffectHandle map = motion.GetEffect()->GetParameterByName("depth_map");
    ASSERT_TRUE(map);
    EXPECT_EQ(motion.GetEffect()->Parameters().GetTexture(static_cast<u32>(map.index)), depth);
    // Cleared so no later use of this frame sees a pointer to an int as a texture.
    frame.depthTexture = nullptr;
}

// With the default tuning, focalRange is 2 / 0.2165, about 9.24, and the fade of 0.25 passes
// straight into color_mult.
TEST_F(ChainEffects, DepthOfFieldTuningStepsAndTheTwelveTapsOfTheDisk) {
    frame.colourMultiplier = 0.25f;
    dof.SetParameters(nullptr);
    EXPECT_FLOAT_EQ(Value(dof, "focalRange"), 2.0f / 0.2165f);
    EXPECT_FLOAT_EQ(Value(dof, "maxCoC"), 17.5f);
    EXPECT_FLOAT_EQ(Value(dof, "color_mult"), 0.25f);
    EXPECT_FLOAT_EQ(Value(dof, "focalDist"), 0.9749f);
    // Every tap of the disk reaches the effect's table, x and y scaled to one pixel.
    const std::vector<float> taps = Values(dof, "filterTaps");
    // The table holds 48 floats: twelve taps of four floats each. Only x and y are used, divided
    // by the 1280 width and the 800 height, and the last two floats are zero.
    ASSERT_EQ(taps.size(), 48u);
    const float disk[12][2] = {
        {-0.326212f, -0.405805f}, {-0.840144f, -0.07358f}, {-0.695914f, 0.457137f},
        {-0.203345f, 0.620716f},  {0.96234f, -0.194983f},  {0.473434f, -0.480026f},
        {0.519456f, 0.767022f},   {0.185461f, -0.893124f}, {0.507431f, 0.064425f},
        {0.89642f, 0.412458f},    {-0.32194f, -0.932615f}, {-0.791559f, -0.597705f}};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(taps[i * 4], disk[i][0] / 1280.0f) << i;
        EXPECT_FLOAT_EQ(taps[i * 4 + 1], disk[i][1] / 800.0f) << i;
        EXPECT_EQ(taps[i * 4 + 2], 0.0f) << i;
        EXPECT_EQ(taps[i * 4 + 3], 0.0f) << i;
    }

    // Each SetParameters with these keys held steps every value once. The range base goes 0.2165 →
    // 0.2170, the CoC base steps by 0.1, and the focal distance goes 0.9749 → 0.975.
    Hold(input::key::Numpad7);
    Hold(input::key::Numpad8);
    Hold(input::key::Numpad9);
    dof.SetParameters(nullptr);
    EXPECT_NEAR(dof.RangeBase(), 0.2170f, 1e-6f);
    EXPECT_NEAR(dof.CocBase(), 35.1f, 1e-5f);
    EXPECT_NEAR(Value(dof, "focalDist"), 0.975f, 1e-6f);
    // Shift reverses the steps. Two calls take the range from 0.2170 down to 0.2160, the CoC base
    // down 0.2 to 34.9, and the focal distance down to 0.9748.
    Hold(input::key::LeftShift);
    dof.SetParameters(nullptr);
    dof.SetParameters(nullptr);
    EXPECT_NEAR(dof.RangeBase(), 0.2160f, 1e-6f);
    EXPECT_NEAR(dof.CocBase(), 34.9f, 1e-4f);
    EXPECT_NEAR(Value(dof, "focalDist"), 0.9748f, 1e-6f);

    EXPECT_EQ(dof.GetEffect()->CurrentTechnique(), "DepthOfFieldTech");
    // As with motion blur, the deferred technique is chosen at the next SetParameters.
    frame.deferred = true;
    dof.SetParameters(nullptr);
    EXPECT_EQ(dof.GetEffect()->CurrentTechnique(), "DepthOfFieldDeferredTech");
}

// The depth image holds view distances and the focal distance is a depth buffer value: the
// effect gets the projection's two terms that turn one into the other (z/w = a + b / w).
TEST_F(ChainEffects, DepthOfFieldGetsTheDepthBufferTermsOfTheProjection) {
    frame.projection = Math::MatrixPerspectiveFovLH(0.8f, 1.6f, 2.0f, 500.0f);
    // With near 2 and far 500, solving a + b/2 = 0 and a + b/500 = 1 gives b = -500/249 ≈ -2.008
    // and a = 250/249 ≈ 1.004.
    dof.SetParameters(nullptr);
    const std::vector<float> scale = Values(dof, "depthScale");
    ASSERT_EQ(scale.size(), 2u);
    // At the near plane z/w is 0, at the far plane 1.
    EXPECT_NEAR(scale[0] + scale[1] / 2.0f, 0.0f, 1e-5f);
    EXPECT_NEAR(scale[0] + scale[1] / 500.0f, 1.0f, 1e-5f);
}

// ThreeDee gets the 0.5 fade at settings 0, 1 and 3, and 1 at setting 2.
TEST_F(ChainEffects, OnlyDepthOfFieldAndThreeDeeOutsideSettingTwoApplyTheFade) {
    frame.colourMultiplier = 0.5f;
    for (u32 setting = 0; setting < 4; ++setting) {
        frame.threeDee = setting;
        threeDee.SetParameters(nullptr);
        EXPECT_EQ(threeDee.AppliesColourMultiplier(), setting != 2) << setting;
        EXPECT_FLOAT_EQ(Value(threeDee, "color_mult"), setting == 2 ? 1.0f : 0.5f) << setting;
    }
    EXPECT_TRUE(dof.AppliesColourMultiplier());
    EXPECT_FALSE(motion.AppliesColourMultiplier());
    EXPECT_FALSE(vertical.AppliesColourMultiplier());
    // The vertical blur's mult and pixelWidth are readable without any SetParameters call on it.
    EXPECT_FLOAT_EQ(Value(vertical, "mult"), 0.3f);
    EXPECT_FLOAT_EQ(Value(vertical, "pixelWidth"), 1.0f / 1280.0f);
}

// The exposure is global. SetUp and TearDown both set it to 4, so no test starts from another's
// value.
class ExposureFadeTest : public ::testing::Test {
  protected:
    void SetUp() override { SetExposure(4.0f); }
    void TearDown() override { SetExposure(4.0f); }
    // Steps are fixed at 0.1 s. The 1e-4 margin keeps float accumulation from adding a step, so
    // Run(1.0) makes ten updates, not eleven.
    void Run(float seconds, float step = 0.1f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            fade.Update(step);
        }
    }
    ExposureFade fade;
};

// Fading from 4 to 8 over 2 s reaches 6 at the halfway point, 1 s in.
TEST_F(ExposureFadeTest, AFadeInMovesToItsTargetAndHoldsItUntilTheFadeOut) {
    fade.FadeExposureIn(8.0f, 2.0f);
    EXPECT_TRUE(fade.HoldsExposure());
    Run(1.0f);
    EXPECT_NEAR(GetExposure(), 6.0f, 1e-4f);
    // A second fade-in while one runs is left alone.
    fade.FadeExposureIn(20.0f, 1.0f);
    // The extra 1.2 s finishes the first fade. The exposure rests at 8, and the ignored request
    // for 20 leaves no trace.
    Run(1.2f);
    EXPECT_FLOAT_EQ(GetExposure(), 8.0f);
    EXPECT_FALSE(fade.FadingIn());
    EXPECT_TRUE(fade.HoldsExposure());

    // The fade-out goes back to 4 over 2 s, passing 6 at 1 s. The exposure is only released once
    // it arrives.
    fade.FadeExposureOut(2.0f);
    Run(1.0f);
    EXPECT_NEAR(GetExposure(), 6.0f, 1e-4f);
    Run(1.2f);
    EXPECT_FLOAT_EQ(GetExposure(), 4.0f);
    EXPECT_FALSE(fade.HoldsExposure());
}

// Nothing is held, so the request starts no fade-out, and FadingOut is already false after the
// run.
TEST_F(ExposureFadeTest, AFadeOutWithNothingFadedInLeavesTheExposure) {
    fade.FadeExposureOut(2.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(GetExposure(), 4.0f);
    EXPECT_FALSE(fade.FadingOut());
}

// The twelve steps of 0.1 s finish the fade to 8. Then 0.5 s of a 2 s fade toward 4 gives 8 -
// 4·0.25 = 7. Every new fade-in must start from that 7, not from 4 or 8.
TEST_F(ExposureFadeTest, AFadeInRequestedDuringAFadeOutContinuesFromTheCurrentValue) {
    struct Case {
        float target, duration;
    };
    for (const Case& c : {Case{8.0f, 1.0f}, Case{8.0f, 4.0f}, Case{12.0f, 2.0f}}) {
        SetExposure(4.0f);
        ExposureFade f;
        f.FadeExposureIn(8.0f, 1.0f);
        for (int i = 0; i < 12; ++i) {
            f.Update(0.1f);
        }
        f.FadeExposureOut(2.0f);
        for (int i = 0; i < 5; ++i) {
            f.Update(0.1f);
        }
        const float now = GetExposure();
        EXPECT_NEAR(now, 7.0f, 1e-4f);
        f.FadeExposureIn(c.target, c.duration);
        EXPECT_TRUE(f.FadingIn());
        f.Update(0.0f);
        EXPECT_NEAR(GetExposure(), now, 1e-4f) << c.target;
        f.Update(c.duration * 0.1f);
        EXPECT_GT(GetExposure(), now) << c.target;
        f.Update(c.duration);
        EXPECT_FLOAT_EQ(GetExposure(), c.target);
    }
}

TEST_F(ExposureFadeTest, TheTemporaryChangeFadesOutAfterItsDelay) {
    // With these four values, the exposure is at 8 after the first second. It holds 8 through 2.9
    // s and is fading out by 3.1 s. It is back at 4 within 1.1 s more; the loose 0.45 margin
    // allows for the fade-out starting between two steps.
    fade.StartExposureFade({8.0f, 1.0f, 2.0f, 1.0f});
    EXPECT_TRUE(fade.DelayedFadeOut());
    Run(1.0f);
    EXPECT_FLOAT_EQ(GetExposure(), 8.0f);
    Run(1.9f);
    EXPECT_FALSE(fade.FadingOut());
    EXPECT_FLOAT_EQ(GetExposure(), 8.0f);
    Run(0.2f);
    EXPECT_TRUE(fade.FadingOut());
    Run(0.5f);
    EXPECT_NEAR(GetExposure(), 6.0f, 0.45f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(GetExposure(), 4.0f);
    EXPECT_FALSE(fade.HoldsExposure());

    // A cancel drops the delayed fade-out and gives the exposure back to the setting.
    fade.StartExposureFade({8.0f, 1.0f, 2.0f, 1.0f});
    Run(1.0f);
    fade.CancelDelayedFade();
    EXPECT_FALSE(fade.DelayedFadeOut());
    EXPECT_FALSE(fade.HoldsExposure());
    Run(3.0f);
    EXPECT_FALSE(fade.FadingOut());
}

// The rate's sign is the direction and its size the length. A rate of -0.5 fades down over 0.5 s,
// so 0.25 s takes the multiplier from 1 to 0.5. The next 0.3 s passes the end, so the multiplier
// stops at 0, and rate and progress reset to 0.
TEST(ColourFadeTest, FadesRunOverTheirLengthAndEndClamped) {
    float rate = -0.5f, progress = 0.0f, multiplier = 1.0f;
    UpdateColourFade(0.25f, rate, progress, multiplier);
    EXPECT_FLOAT_EQ(multiplier, 0.5f);
    UpdateColourFade(0.3f, rate, progress, multiplier);
    EXPECT_FLOAT_EQ(multiplier, 0.0f);
    EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(progress, 0.0f);
    UpdateColourFade(1.0f, rate, progress, multiplier);
    EXPECT_FLOAT_EQ(multiplier, 0.0f);

    // A rate of 2 fades up over 2 s, so 0.5 s gives 0.25. The following 2 s overshoots, stops at 1
    // and clears the rate.
    rate = 2.0f;
    UpdateColourFade(0.5f, rate, progress, multiplier);
    EXPECT_FLOAT_EQ(multiplier, 0.25f);
    UpdateColourFade(2.0f, rate, progress, multiplier);
    EXPECT_FLOAT_EQ(multiplier, 1.0f);
    EXPECT_EQ(rate, 0.0f);

    // A multiplier out of range is clamped even without a fade.
    multiplier = 3.0f;
    UpdateColourFade(0.1f, rate, progress, multiplier);
    EXPECT_FLOAT_EQ(multiplier, 1.0f);
}

// Each film frame draws once. A draw of 0 mod 200, about one frame in 200, draws again for a drop
// of 5, 6 or 7 pixels. The 2400 frames are 100 s at 24 fps, and the 0 < drops < 40 bounds hold for
// this seed.
TEST(FilmJitterTest, EachFilmFrameDropsTheImageByTheSeededGenerator) {
    crt::SeedRand(5);
    std::vector<float> expected;
    for (int i = 0; i < 2400; ++i) {
        expected.push_back(crt::Rand() % 200 == 0 ? static_cast<float>(crt::Rand() % 3) + 5.0f
                                                  : 0.0f);
    }
    crt::SeedRand(5);
    FilmJitter jitter;
    // Less than a film frame: nothing drawn yet.
    jitter.Update(0.02f);
    EXPECT_EQ(jitter.OffsetY(), 0.0f);
    int drops = 0;
    for (const float y : expected) {
        jitter.Update(1.0f / 24.0f);
        // ASSERT stops at the first mismatch instead of reporting up to 2400 failures.
        ASSERT_EQ(jitter.OffsetY(), y);
        EXPECT_EQ(jitter.OffsetX(), 0.0f);
        drops += y != 0.0f;
    }
    EXPECT_GT(drops, 0);
    EXPECT_LT(drops, 40);
}

TEST(LetterboxTest, NarrowScreensGetThe16To10Band) {
    struct Case {
        i32 w, h;
        gfx::Viewport viewport;
        bool clear;
        float top, bottom;
    };
    // A 1024-wide screen at 16:10 is 640 tall, banded at (768 - 640) / 2 = 64. For 1500x1000: 1500
    // / 1.6 = 937.5 becomes 938, and (1000 - 938) / 2 = 31. Screens at 16:10 or wider keep the
    // full viewport.
    for (const Case& c :
         {Case{1024, 768, {0, 64, 1024, 640, 0.0f, 1.0f}, true, 64.5f, 703.0f},
          Case{1280, 800, {0, 0, 1280, 800, 0.0f, 1.0f}, false, -0.5f, 799.5f},
          Case{1920, 1080, {0, 0, 1920, 1080, 0.0f, 1.0f}, false, -0.5f, 1079.5f},
          Case{1500, 1000, {0, 31, 1500, 938, 0.0f, 1.0f}, false, 31.75f, 967.75f}}) {
        const gfx::Viewport v = MakeScreenViewport(c.w, c.h);
        EXPECT_EQ(v.x, c.viewport.x) << c.w;
        EXPECT_EQ(v.y, c.viewport.y) << c.w;
        EXPECT_EQ(v.width, c.viewport.width) << c.w;
        EXPECT_EQ(v.height, c.viewport.height) << c.w;
        const FinalQuad quad = MakeFinalQuad(c.w, c.h, 0.0f, 0.0f);
        EXPECT_EQ(quad.clear, c.clear) << c.w;
        EXPECT_FLOAT_EQ(quad.vertices[0].y, c.top) << c.w;
        EXPECT_FLOAT_EQ(quad.vertices[3].y, c.bottom) << c.w;
        // The quad's x runs from -0.5 to w - 0.5 in every case.
        EXPECT_FLOAT_EQ(quad.vertices[0].x, -0.5f) << c.w;
        EXPECT_FLOAT_EQ(quad.vertices[3].x, c.w - 0.5f) << c.w;
    }
    // The jitter moves all four corners.
    const FinalQuad moved = MakeFinalQuad(1280, 800, 0.0f, 6.0f);
    for (const FinalQuadVertex& v : moved.vertices) {
        EXPECT_TRUE(v.y == 5.5f || v.y == 805.5f) << v.y;
    }
}

// Every enabled effect draws into the target that is not its source, for every pattern of
// enabled effects and every first source (the forward scene in target 0, or a texture of
// its own: the bloom's result or the deferred image).
TEST(PingPongTest, NoTargetIsDrawnWhileItsTextureIsTheSource) {
    // The first source is -1 for a texture outside both targets, or 0 for the forward scene. The
    // 32 patterns are every subset of five effects, one bit each. Each enabled effect's target
    // becomes the next effect's source, so the targets must alternate.
    for (const i32 first : {-1, 0}) {
        for (u32 pattern = 0; pattern < 32; ++pattern) {
            i32 source = first;
            for (u32 effect = 0; effect < 5; ++effect) {
                if ((pattern & (1u << effect)) == 0) {
                    continue;
                }
                const i32 target = ChainTargetFor(source);
                ASSERT_TRUE(target == 0 || target == 1);
                ASSERT_NE(target, source) << first << " " << pattern << " " << effect;
                source = target;
            }
        }
    }
}

} // namespace
