// Every declared graphics and sound setting, one by one with a value other than its default:
// it round-trips through its option file and through its page (Show puts it into its widget,
// Apply stores it back and passes it on), and its apply call sends what the value says.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/option_files.h"
#include "content/parser_process.h"
#include "content/settings_registry.h"
#include "core/message_payloads.h"
#include "game/shell_globals.h"
#include "support/scoped_temp_home.h"
#include "ui_fixture.h"

namespace {

// A value of the setting other than its default.
template <class Options> f64 OtherValue(const settings::Setting<Options>& setting) {
    switch (setting.m_type) {
    case settings::Type::kIndex:
        return static_cast<f64>((static_cast<i32>(setting.m_default) + 1) % setting.m_count);
    case settings::Type::kFlag:
        return setting.m_default != 0.0 ? 0.0 : 1.0;
    case settings::Type::kLevel:
        break;
    }
    return 0.25;
}

// What a settings message carries, as text.
std::string PayloadText(const BaseMessage& message) {
    std::ostringstream text;
    if (const bool* flag = message.Payload<bool>()) {
        text << "bool " << *flag;
    } else if (const int* number = message.Payload<int>()) {
        text << "int " << *number;
    } else if (const f32* level = message.Payload<f32>()) {
        text << "float " << *level;
    } else if (const auto* group = message.Payload<std::pair<u32, f32>>()) {
        text << "group " << group->first << ' ' << group->second;
    } else {
        text << "other";
    }
    return std::to_string(message.type) + ": " + text.str();
}

struct Sent {
    std::vector<u32> to;
    std::vector<std::string> payloads;
};

template <class Options> Sent Applied(const settings::Setting<Options>& setting, const Options& o) {
    Sent sent;
    setting.Apply(o, [&sent](BaseMessage& message, u32 to) {
        sent.to.push_back(to);
        sent.payloads.push_back(PayloadText(message));
    });
    return sent;
}

template <class Options> Sent AppliedAll(const Options& options) {
    Sent sent;
    settings::ApplyAll(options, [&sent](BaseMessage& message, u32 to) {
        sent.to.push_back(to);
        sent.payloads.push_back(PayloadText(message));
    });
    return sent;
}

TEST(SettingsRegistry, EachSettingRoundTripsThroughItsFile) {
    const ScopedTempHome home;
    const std::string path = home.Path() + "/settings.xml";
    const auto roundTrip = [&path](const auto& setting, auto options, auto write, auto read) {
        SCOPED_TRACE(setting.m_name);
        setting.Set(options, OtherValue(setting));
        ASSERT_TRUE(write(path, options));
        std::ifstream file(path);
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("<") + setting.ElementName() + " name=\"" + setting.m_name +
                            "\""),
                  std::string::npos)
            << text;
        auto back = decltype(options)::Defaults();
        EXPECT_TRUE(read(path, back));
        EXPECT_EQ(setting.Get(back), OtherValue(setting));
        EXPECT_TRUE(back == options);
    };
    for (const auto& setting : settings::GraphicsSettings()) {
        roundTrip(setting, GraphicsOptions::Defaults(), WriteGraphicsOptions, ReadGraphicsOptions);
    }
    for (const auto& setting : settings::SoundSettings()) {
        roundTrip(setting, SoundOptions::Defaults(), WriteSoundOptions, ReadSoundOptions);
    }
}

// A setting that is sent on sends one message of its value, to the renderer or the sound;
// the others send nothing.
TEST(SettingsRegistry, EachSettingReachesItsApplyCallWithItsValue) {
    const auto check = [](const auto& setting, auto options) {
        SCOPED_TRACE(setting.m_name);
        const Sent byDefault = Applied(setting, options);
        setting.Set(options, OtherValue(setting));
        const Sent other = Applied(setting, options);
        if (setting.m_target != settings::Target::kMessage) {
            EXPECT_TRUE(byDefault.to.empty());
            EXPECT_TRUE(other.to.empty());
            return;
        }
        ASSERT_EQ(byDefault.to.size(), 1u);
        ASSERT_EQ(other.to.size(), 1u);
        EXPECT_EQ(other.to, byDefault.to);
        EXPECT_NE(other.payloads, byDefault.payloads);
    };
    for (const auto& setting : settings::GraphicsSettings()) {
        check(setting, GraphicsOptions::Defaults());
    }
    for (const auto& setting : settings::SoundSettings()) {
        check(setting, SoundOptions::Defaults());
        EXPECT_EQ(setting.m_target, settings::Target::kMessage);
    }
    // The renderer reads no depth-of-field setting, and the 3D switch counts the other way.
    EXPECT_EQ(settings::SettingOf(&GraphicsOptions::m_depth_of_field).m_target,
              settings::Target::kStoredOnly);
    GraphicsOptions threeDee = GraphicsOptions::Defaults();
    threeDee.m_three_dee = true;
    EXPECT_EQ(
        Applied(settings::SettingOf(&GraphicsOptions::m_three_dee), threeDee).payloads,
        std::vector<std::string>{std::to_string(MSG_GRAPHICS_SET_THREE_DEE_SETTING) + ": int 0"});
}

// One fixture, one game, per setting.
class SettingPages : public ui_fixture::OptionsFixture,
                     public ::testing::WithParamInterface<std::size_t> {
  protected:
    template <class Options> f64 WidgetValue(const settings::Setting<Options>& setting) {
        UIComponent* widget = ui->FindComponentByObjectName(setting.m_widget);
        if (setting.m_type == settings::Type::kFlag) {
            auto* box = dynamic_cast<CheckBoxUIComponent*>(widget);
            if (box == nullptr) {
                ADD_FAILURE() << "no check box " << setting.m_widget;
                return -1.0;
            }
            return box->IsChecked() ? 1.0 : 0.0;
        }
        auto* slider = dynamic_cast<SliderUIComponent*>(widget);
        if (slider == nullptr) {
            ADD_FAILURE() << "no slider " << setting.m_widget;
            return -1.0;
        }
        return setting.m_type == settings::Type::kIndex ? slider->GetStep() : slider->Value();
    }
    // What the renderer and the sound got since the counts, less the page's texts.
    Sent SentSince(std::size_t renderer0, std::size_t sound0) const {
        Sent sent;
        for (const auto* recorder :
             {static_cast<const component_fixture::MessageRecorder*>(&renderer),
              static_cast<const component_fixture::MessageRecorder*>(&sound)}) {
            const std::size_t from = recorder == &renderer ? renderer0 : sound0;
            for (std::size_t i = from; i < recorder->received.size(); ++i) {
                const BaseMessage& message = *recorder->received[i].message;
                if (message.type != MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT &&
                    message.type != MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT) {
                    sent.to.push_back(recorder == &renderer ? HANDLER_GRAPHICS_PROCESS
                                                            : HANDLER_SOUND_PROCESS);
                    sent.payloads.push_back(PayloadText(message));
                }
            }
        }
        return sent;
    }

    // Stores the setting's other value, opens its page and checks Show, Apply and Default.
    template <class Options>
    void CheckPage(const settings::Setting<Options>& setting, Options* stored,
                   bool (*save)(ParserProcess*), Options* (*load)(ParserProcess*, bool),
                   const char* button) {
        SCOPED_TRACE(setting.m_name);
        *stored = Options::Defaults();
        setting.Set(*stored, OtherValue(setting));
        ASSERT_TRUE(save(&parser));
        if constexpr (std::is_same_v<Options, GraphicsOptions>) {
            // The window already has the stored width, so Apply has no resolution to change,
            // and the window mode the renderer reports is the stored one.
            g_render_width =
                GraphicsOptions::kResolutions[static_cast<std::size_t>(stored->m_resolution)]
                    .m_width;
            renderer.windowed = !stored->m_fullscreen;
        }
        Start("Menu");
        ui->ShowScreen("Options");
        Click(button);
        // A setting the page shows no widget for (the depth of field, whose place the 3D box
        // takes) is kept as it was stored.
        const bool shown = ui->FindComponentByObjectName(setting.m_widget) != nullptr;
        if (shown) {
            EXPECT_EQ(WidgetValue(setting), OtherValue(setting));
        }

        const std::size_t renderer0 = renderer.received.size();
        const std::size_t sound0 = sound.received.size();
        Click("ApplyButton");
        ParserProcess again;
        const Options* saved = load(&again, true);
        EXPECT_EQ(setting.Get(*saved), OtherValue(setting));
        const Sent sent = SentSince(renderer0, sound0);
        const Sent expected = AppliedAll(*saved);
        EXPECT_EQ(sent.to, expected.to);
        EXPECT_EQ(sent.payloads, expected.payloads);

        Click("DefaultButton");
        if (!shown) {
            EXPECT_EQ(setting.m_type, settings::Type::kFlag);
        } else if (setting.m_type == settings::Type::kIndex) {
            auto* slider =
                dynamic_cast<SliderUIComponent*>(ui->FindComponentByObjectName(setting.m_widget));
            ASSERT_NE(slider, nullptr);
            EXPECT_FLOAT_EQ(slider->Value(), setting.m_slider_default);
        } else {
            EXPECT_EQ(WidgetValue(setting), setting.m_default);
        }
    }
};

TEST_P(SettingPages, RoundTripsThroughItsPageAndIsPassedOn) {
    const std::size_t graphics = settings::GraphicsSettings().size();
    if (GetParam() < graphics) {
        CheckPage(settings::GraphicsSettings()[GetParam()],
                  ParserProcess::LoadGraphicsOptions(&parser, true),
                  &ParserProcess::SaveGraphicsOptions, &ParserProcess::LoadGraphicsOptions,
                  "GraphicsOptionsButton");
    } else if (GetParam() - graphics < settings::SoundSettings().size()) {
        CheckPage(settings::SoundSettings()[GetParam() - graphics],
                  ParserProcess::LoadSoundOptions(&parser, true), &ParserProcess::SaveSoundOptions,
                  &ParserProcess::LoadSoundOptions, "SoundOptionsButton");
    }
}

// Past the declared settings the case does nothing, so a new declaration needs a larger range.
INSTANTIATE_TEST_SUITE_P(EachSetting, SettingPages, ::testing::Range<std::size_t>(0, 16));

TEST(SettingsRegistry, ThePageCasesCoverEverySetting) {
    EXPECT_LE(settings::GraphicsSettings().size() + settings::SoundSettings().size(), 16u);
}

} // namespace
