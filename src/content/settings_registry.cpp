// The declarations of the graphics and sound settings, in the order the option files hold
// them, the pages store them and the game applies them.
#include "content/settings_registry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "content/object_types.h"
#include "content/ticpp.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"

namespace settings {

namespace {

// The sound process's groups of instances.
constexpr u32 kEffectsGroup = 0;
constexpr u32 kMusicGroup = 1;

// Moves value into a message of kind Id and hands it to the sink together with the receiving
// handler.
template <u32 Id, class V> void Send(const MessageSink& send, u32 to, V value) {
    MessageOf<Id> message(std::move(value));
    send(message, to);
}

// count is the size of the option's choice table; Read falls back to byDefault for any stored
// value outside [0, count). sliderDefault is the slider position the page's Default button uses.
template <class Options>
constexpr Setting<Options> Index(const char* name, i32 Options::*field, i32 byDefault,
                                 std::size_t count, const char* slider, f32 sliderDefault,
                                 Target target) {
    Setting<Options> s{name, Type::kIndex};
    s.m_index = field;
    s.m_default = byDefault;
    s.m_count = static_cast<i32>(count);
    s.m_widget = slider;
    s.m_slider_default = sliderDefault;
    s.m_target = target;
    return s;
}

// Without an apply call the flag is stored and shown only.
template <class Options>
constexpr Setting<Options> Flag(const char* name, bool Options::*field, bool byDefault,
                                const char* checkBox, typename Setting<Options>::ApplyCall apply) {
    // m_default is numeric for every kind, so a flag's default is held as 1.0 or 0.0.
    Setting<Options> s{name, Type::kFlag};
    s.m_flag = field;
    s.m_default = byDefault ? 1.0 : 0.0;
    s.m_widget = checkBox;
    s.m_target = apply != nullptr ? Target::kMessage : Target::kStoredOnly;
    s.m_apply = apply;
    return s;
}

template <class Options>
constexpr Setting<Options> Level(const char* name, f32 Options::*field, f32 byDefault,
                                 const char* slider, typename Setting<Options>::ApplyCall apply) {
    // Levels always target a message; Apply still sends nothing when apply is null.
    Setting<Options> s{name, Type::kLevel};
    s.m_level = field;
    s.m_default = byDefault;
    s.m_widget = slider;
    s.m_target = Target::kMessage;
    s.m_apply = apply;
    return s;
}

using G = GraphicsOptions;
using S = SoundOptions;
constexpr u32 kRenderer = HANDLER_GRAPHICS_PROCESS;
constexpr u32 kSoundProcess = HANDLER_SOUND_PROCESS;

// The three Index entries target kWindowSize or kRendererCreation and carry no apply call, so
// ApplyAll sends nothing for them.
constexpr Setting<G> kGraphicsSettings[] = {
    // The page's Default puts the resolution slider a fifth along (1024x640) and both shadow
    // sliders at their highest choice; a missing file gives the middle ones.
    Index<G>("Resolution", &G::m_resolution, 1, G::kResolutions.size(),
             object_type::kResolutionSlider, 0.2f, Target::kWindowSize),
    Index<G>("Shadow Map Size", &G::m_shadow_map_size, 1, G::kShadowMapSizes.size(),
             object_type::kShadowMapSizeSlider, 1.0f, Target::kRendererCreation),
    Index<G>("Shadow Map Count", &G::m_shadow_map_count, 1, G::kShadowSplitCounts.size(),
             object_type::kShadowMapCountSlider, 1.0f, Target::kRendererCreation),
    Flag<G>("Shadows", &G::m_shadows, true, object_type::kShadowsCheckBox,
            [](f64 on, const MessageSink& send) {
                Send<MSG_GRAPHICS_ENABLE_SHADOWS>(send, kRenderer, on != 0.0);
            }),
    Flag<G>("Motion Blur", &G::m_motion_blur, true, object_type::kMotionBlurCheckBox,
            [](f64 on, const MessageSink& send) {
                Send<MSG_GRAPHICS_SET_MOTION_BLUR_SETTING>(send, kRenderer, on != 0.0);
            }),
    // The renderer reads no depth-of-field setting: the flag is kept and shown, and neither
    // the start nor the page sends it.
    Flag<G>("Depth of Field", &G::m_depth_of_field, true, object_type::kDepthOfFieldCheckBox,
            nullptr),
    Flag<G>("3D", &G::m_three_dee, false, object_type::k3DCheckBox,
            [](f64 on, const MessageSink& send) {
                Send<MSG_GRAPHICS_SET_THREE_DEE_SETTING>(send, kRenderer,
                                                         RendererThreeDee(on != 0.0));
            }),
    Flag<G>("Fullscreen", &G::m_fullscreen, true, object_type::kFullscreenCheckBox,
            [](f64 on, const MessageSink& send) {
                Send<MSG_GRAPHICS_FULLSCREEN_SET>(send, kRenderer, on != 0.0);
            }),
};

// Master volume has a message of its own. The two other levels share one message that carries the
// group id with the volume, e.g. (1, 0.8) for music at 0.8.
constexpr Setting<S> kSoundSettings[] = {
    Level<S>("Master Volume", &S::m_master_volume, 1.0f, object_type::kMasterVolumeSlider,
             [](f64 volume, const MessageSink& send) {
                 Send<MSG_SOUND_SET_MASTER_VOLUME>(send, kSoundProcess, static_cast<f32>(volume));
             }),
    Level<S>("Sound FX Volume", &S::m_sound_fx_volume, 0.5f, object_type::kSoundFXVolumeSlider,
             [](f64 volume, const MessageSink& send) {
                 Send<MSG_SOUND_SET_GROUP_VOLUME>(
                     send, kSoundProcess,
                     std::pair<u32, f32>(kEffectsGroup, static_cast<f32>(volume)));
             }),
    Level<S>("Music Volume", &S::m_music_volume, 1.0f, object_type::kMusicVolumeSlider,
             [](f64 volume, const MessageSink& send) {
                 Send<MSG_SOUND_SET_GROUP_VOLUME>(
                     send, kSoundProcess,
                     std::pair<u32, f32>(kMusicGroup, static_cast<f32>(volume)));
             }),
};

template <class Options>
void ApplyEach(std::span<const Setting<Options>> list, const Options& options,
               const MessageSink& send) {
    // Settings are applied in declaration order, so their messages go out in that order.
    for (const Setting<Options>& setting : list) {
        setting.Apply(options, send);
    }
}

} // namespace

// Levels, and any type not listed in the switch, fall through to "OptionFloat".
template <class Options> const char* Setting<Options>::ElementName() const {
    switch (m_type) {
    case Type::kIndex:
        return "OptionInt";
    case Type::kFlag:
        return "OptionBool";
    case Type::kLevel:
        break;
    }
    return "OptionFloat";
}

// Every kind is returned as f64, so Apply and the pages handle all settings alike; a flag gives
// 1.0 or 0.0.
template <class Options> f64 Setting<Options>::Get(const Options& options) const {
    switch (m_type) {
    case Type::kIndex:
        return options.*m_index;
    case Type::kFlag:
        return options.*m_flag ? 1.0 : 0.0;
    case Type::kLevel:
        break;
    }
    return options.*m_level;
}

template <class Options> void Setting<Options>::Set(Options& options, f64 value) const {
    switch (m_type) {
    case Type::kIndex:
        // The cast truncates toward zero, e.g. 2.7 becomes 2. Unlike Read, Set does no range check
        // against m_count.
        options.*m_index = static_cast<i32>(value);
        return;
    case Type::kFlag:
        options.*m_flag = value != 0.0;
        return;
    case Type::kLevel:
        options.*m_level = static_cast<f32>(value);
        return;
    }
}

// Returns whether the element held a usable value. The options field is always set, to the read
// value or a fallback.
template <class Options>
bool Setting<Options>::Read(Options& options, const ticpp::Element& element) const {
    switch (m_type) {
    case Type::kIndex: {
        i32 value = 0;
        element.GetAttribute("value", &value);
        // With m_count 3, a value of 3 or -1 falls back to the default and reports false.
        if (value < 0 || value >= m_count) {
            SetDefault(options);
            return false;
        }
        options.*m_index = value;
        return true;
    }
    case Type::kFlag: {
        const std::string text = element.GetAttribute("value");
        // Anything but exactly "true" stores false, and only "true" or "false" count as read, so
        // "TRUE" stores false and reports false.
        options.*m_flag = text == "true";
        return text == "true" || text == "false";
    }
    case Type::kLevel:
        break;
    }
    // The sound process marks a muted group by a negative volume: one read from the file would
    // be heard once the group is unmuted, and a negative master volume would sound while the
    // groups are muted.
    const f32 level = ReadFinite(element);
    // A negative level is stored as 0 and reported as not read, e.g. -0.5 stores 0. A non-finite
    // value makes ReadFinite throw out of Read.
    options.*m_level = std::max(level, 0.0f);
    return level >= 0.0f;
}

template <class Options> std::string Setting<Options>::Write(const Options& options) const {
    switch (m_type) {
    case Type::kIndex:
        return ticpp::ToString(options.*m_index);
    case Type::kFlag:
        return ticpp::ToString(options.*m_flag);
    case Type::kLevel:
        break;
    }
    return ticpp::ToString(options.*m_level);
}

template <class Options>
void Setting<Options>::Apply(const Options& options, const MessageSink& send) const {
    // Stored-only settings, and settings without an apply call, send nothing.
    if (m_target == Target::kMessage && m_apply != nullptr) {
        m_apply(Get(options), send);
    }
}

f32 ReadFinite(const ticpp::Element& element) {
    // Starts at 0, so the result is 0 unless GetAttribute fills it. Infinity or NaN throws with
    // the raw attribute text.
    f32 value = 0.0f;
    element.GetAttribute("value", &value);
    if (!std::isfinite(value)) {
        throw ticpp::Exception("\"" + element.GetAttribute("value") + "\" is not a finite number");
    }
    return value;
}

// The explicit instantiations make the member functions defined here usable from other files for
// both option types.
template struct Setting<GraphicsOptions>;
template struct Setting<SoundOptions>;

std::span<const Setting<GraphicsOptions>> GraphicsSettings() {
    return kGraphicsSettings;
}

std::span<const Setting<SoundOptions>> SoundSettings() {
    return kSoundSettings;
}

// Searches by member pointer through the graphics declarations only; throws logic_error when no
// entry's flag pointer equals field.
const Setting<GraphicsOptions>& SettingOf(bool GraphicsOptions::*field) {
    for (const Setting<GraphicsOptions>& setting : kGraphicsSettings) {
        if (setting.m_flag == field) {
            return setting;
        }
    }
    throw std::logic_error("a graphics flag without a declaration");
}

void ApplyAll(const GraphicsOptions& options, const MessageSink& send) {
    ApplyEach(GraphicsSettings(), options, send);
}

void ApplyAll(const SoundOptions& options, const MessageSink& send) {
    ApplyEach(SoundSettings(), options, send);
}

} // namespace settings

namespace {

template <class Options> Options DefaultsOf(std::span<const settings::Setting<Options>> list) {
    // Starts from a default-constructed Options, and each declared setting then overwrites its own
    // field; fields with no declaration keep their constructor value.
    Options options;
    for (const settings::Setting<Options>& setting : list) {
        setting.SetDefault(options);
    }
    return options;
}

} // namespace

// The defaults come from the declaration table, so the table is the one place where defaults are
// set.
GraphicsOptions GraphicsOptions::Defaults() {
    return DefaultsOf(settings::GraphicsSettings());
}

SoundOptions SoundOptions::Defaults() {
    return DefaultsOf(settings::SoundSettings());
}
