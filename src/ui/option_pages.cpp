// The option pages: filling the widgets from the stored options, applying and resetting
// them, the read-outs of the sliders and the key capture of the binding fields.
#include "ui/option_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "content/object_types.h"
#include "content/parser_process.h"
#include "content/settings_registry.h"
#include "core/component_list.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "game/shell_globals.h"
#include "platform/input/key_names.h"
#include "platform/input/keys.h"
#include "platform/system/log.h"
#include "platform/window/screen.h"
#include "ui/input_snapshot.h"
#include "ui/ui_component.h"
#include "ui/ui_messenger.h"
#include "ui/widget_lookup.h"

namespace {

// The handler that receives MSG_GRAPHICS_CHANGE_RESOLUTION from ApplyResolution.
constexpr u32 kRendererId = HANDLER_GRAPHICS_PROCESS;

// The sensitivity slider runs from 0 to 1 and the stored sensitivity from 0 to this value. The
// default slider value of 0.2 gives 1.0, shown as "1.0" in the read-out.
constexpr f32 kSensitivityScale = 5.0f;

// The binding fields of the controls page and the control each one sets.
struct BindingField {
    const char* m_element;
    ControlIndex m_control;
    const char* m_default_key;
};
// The punch entry also sets CONTROL_ROCKET_PUNCH in ApplyControls, so the two controls share one
// key.
constexpr BindingField kBindingFields[] = {
    {object_type::kMoveForwardInput, CONTROL_FORWARD, "W"},
    {object_type::kMoveBackwardInput, CONTROL_BACKWARD, "S"},
    {object_type::kMoveLeftInput, CONTROL_LEFT, "A"},
    {object_type::kMoveRightInput, CONTROL_RIGHT, "D"},
    {object_type::kJumpInput, CONTROL_JUMP, "SPACE"},
    {object_type::kGrabThrowInput, CONTROL_GRAB_THROW, "LEFT MOUSE"},
    {object_type::kPunchInput, CONTROL_PUNCH, "RIGHT MOUSE"},
    {object_type::kLaserInput, CONTROL_LASER, "E"},
    {object_type::kLaserAltInput, CONTROL_LASER_ALT, "Q"},
};

// The read-out element of a slider: its name from the first "Slider" on replaced.
std::string OutputTextName(const std::string& sliderName) {
    // "MasterVolumeSlider" gives "MasterVolumeOutputText". A name without "Slider" keeps its whole
    // text, so "Volume" gives "VolumeOutputText".
    const std::size_t at = sliderName.find("Slider");
    return (at == std::string::npos ? sliderName : sliderName.substr(0, at)) + "OutputText";
}

// The stored options, or nothing for a UI without an options keeper.
struct Stored {
    // A null parser gives null, and every page method then skips the record. The cached copy is
    // read for display and toggles; Apply reads with the cache off before writing.
    static GraphicsOptions* Graphics(ParserProcess* parser, bool useCache) {
        return parser != nullptr ? ParserProcess::LoadGraphicsOptions(parser, useCache) : nullptr;
    }
    static SoundOptions* Sound(ParserProcess* parser, bool useCache) {
        return parser != nullptr ? ParserProcess::LoadSoundOptions(parser, useCache) : nullptr;
    }
    static KeyBindings* Controls(ParserProcess* parser, bool useCache) {
        return parser != nullptr ? ParserProcess::LoadKeyboardControls(parser, useCache) : nullptr;
    }
};

} // namespace

// The index is clamped into the list. An entry as wide as the screen but taller than it is cut to
// the screen's height: an entry 1920 by 1200 on a 1920 by 1080 screen gives 1920 by 1080. An
// unknown height (0 or less) leaves the entry whole.
OfferedResolution ResolutionForScreen(i32 index, i32 screenWidth, i32 screenHeight) {
    OfferedResolution r = GraphicsOptions::kResolutions[static_cast<std::size_t>(
        std::clamp(index, 0, static_cast<i32>(GraphicsOptions::kResolutions.size()) - 1))];
    if (r.m_width == screenWidth && screenHeight > 0 && screenHeight < r.m_height) {
        r.m_height = screenHeight;
    }
    return r;
}

std::string FormatMoney(f64 value) {
    // NaN and infinities show as "$0.00".
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    std::string sign;
    if (value < 0.0) {
        sign = "-";
        value = -value;
    }
    // Beyond this many hundredths a double has no cents left to keep.
    constexpr f64 kLargest = 9.0e18;
    // The small offset lifts products such as 0.29 times 100, which lands just under 29, back over
    // the whole number before truncation. The cap keeps the cast to u64 in range.
    const f64 hundredths = std::min(value * 100.0 + 1.0e-6, kLargest);
    const auto total = static_cast<u64>(hundredths);
    u64 dollars = total / 100;
    const u64 cents = total % 100;
    std::string groups;
    // The loop builds groups of three digits from the right: 1234567.891 gives 123456789
    // hundredths, groups "1", ",234" and ",567", and "$1,234,567.89". It runs at least once, so
    // zero dollars prints "0". A negative value gives "-$5.00" for -5.
    do {
        char group[8];
        if (dollars >= 1000) {
            std::snprintf(group, sizeof group, ",%03u", static_cast<unsigned>(dollars % 1000));
        } else {
            std::snprintf(group, sizeof group, "%u", static_cast<unsigned>(dollars));
        }
        groups.insert(0, group);
        dollars /= 1000;
    } while (dollars > 0);
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02u", static_cast<unsigned>(cents));
    return sign + "$" + groups + tail;
}

// ---- Finding the page's widgets ----------------------------------------------------------

OptionPages::OptionPages(const ComponentList& components, ParserProcess* options,
                         const UIMessenger& messenger)
    : m_components(components), m_options(options), m_messenger(messenger) {}

// Searches this page's component list by object name. The result is null when the widget is
// missing or of another type, so every caller checks it.
template <class T> T* OptionPages::Find(const std::string& name) const {
    return FindByObjectNameAs<T>(m_components, name);
}

// ---- Read-outs ---------------------------------------------------------------------------

void OptionPages::UpdateSliderOutputText(const SliderUIComponent& slider,
                                         TextUIComponent& output) const {
    // The format is chosen by the read-out's name, and any other name leaves the text untouched.
    // Volumes are truncated to whole percents (0.555 gives "55%"). Shadow levels are clamped to
    // the three labels.
    const std::string& name = ObjectName(&output);
    const i32 index = slider.GetStep();
    std::string text;
    if (name == object_type::kResolutionOutputText) {
        const window::ScreenMetrics screen = window::GetScreenMetrics();
        // The read-out uses the current screen, so a full-width entry shows its height cut to the
        // screen.
        const OfferedResolution r = ResolutionForScreen(index, screen.width, screen.height);
        text = std::to_string(r.m_width) + "x" + std::to_string(r.m_height);
    } else if (name == object_type::kShadowMapSizeOutputText ||
               name == object_type::kShadowMapCountOutputText) {
        static const char* const kLevels[] = {"LOW", "MED", "HIGH"};
        text = kLevels[std::clamp(index, 0, 2)];
    } else if (name == object_type::kMasterVolumeOutputText ||
               name == object_type::kSoundFXVolumeOutputText ||
               name == object_type::kMusicVolumeOutputText) {
        text = std::to_string(static_cast<i32>(slider.Value() * 100.0f)) + "%";
    } else if (name == object_type::kSensitivityOutputText) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f",
                      static_cast<double>(slider.Value() * kSensitivityScale));
        text = buffer;
    } else {
        return;
    }
    output.SetText(text);
}

void OptionPages::UpdateSliderOutputTexts() const {
    // Every slider on the page is matched to its read-out by OutputTextName. Sliders without a
    // read-out are passed over.
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        auto* slider = dynamic_cast<SliderUIComponent*>(m_components.At(i));
        if (slider == nullptr) {
            continue;
        }
        if (auto* output = Find<TextUIComponent>(OutputTextName(ObjectName(slider)))) {
            UpdateSliderOutputText(*slider, *output);
        }
    }
}

void OptionPages::RefreshSliderOutput(const UIComponent* widget) const {
    // Anything but a slider is ignored, so callers may pass any widget.
    const auto* slider = dynamic_cast<const SliderUIComponent*>(widget);
    if (slider == nullptr) {
        return;
    }
    if (auto* output = Find<TextUIComponent>(OutputTextName(ObjectName(slider)))) {
        UpdateSliderOutputText(*slider, *output);
    }
}

// ---- Pages -------------------------------------------------------------------------------

void OptionPages::Show(const std::string& screen) {
    // Screens with other names are left alone here and in Apply and Default.
    if (screen == "Graphics Options") {
        ShowGraphics();
    } else if (screen == "Controls Options") {
        ShowControls();
    } else if (screen == "Sound Options") {
        ShowSound();
    }
}

void OptionPages::Apply(const std::string& screen) {
    if (screen == "Graphics Options") {
        ApplyGraphics();
    } else if (screen == "Controls Options") {
        ApplyControls();
    } else if (screen == "Sound Options") {
        ApplySound();
    }
    // The log line is written for any screen name, even one with no page.
    sys::Log() << "UIProcess::ApplyPage: " << screen;
}

void OptionPages::Default(const std::string& screen) {
    // Only the widgets are reset; nothing is stored or applied until Apply.
    if (screen == "Graphics Options") {
        DefaultGraphics();
    } else if (screen == "Controls Options") {
        DefaultControls();
    } else if (screen == "Sound Options") {
        DefaultSound();
    }
}

namespace {

// Keys whose work is fixed in every mode: the pause and its controls page, the console, the
// backspace, and Alt (with Enter, the window mode). A binding never takes them from that
// work. The screenshot key never reaches a capture: FirstPressedKey passes it over.
bool IsFixedKey(i32 code) {
    namespace key = input::key;
    // Codes are compared as i32, so mouse buttons (256 and up) never match a fixed key.
    for (const u8 fixed : {key::F1, key::Grave, key::Backspace, key::LeftAlt, key::RightAlt}) {
        if (code == fixed) {
            return true;
        }
    }
    return false;
}

void SetSlider(SliderUIComponent* slider, f32 value) {
    if (slider != nullptr) {
        // The value is set before Snap, so Snap works on the new value.
        slider->SetValue(value);
        slider->Snap();
    }
}

f32 SliderValue(const SliderUIComponent* slider, f32 fallback) {
    return slider != nullptr ? slider->Value() : fallback;
}

} // namespace

void OptionPages::ShowSound() {
    if (const SoundOptions* sound = Stored::Sound(m_options, true)) {
        ShowSettings(settings::SoundSettings(), *sound);
    }
    UpdateSliderOutputTexts();
}

void OptionPages::ApplySound() {
    // The record is read with the cache off before it is written. Widgets go into the record
    // first, then the running systems get it through Sink, and only then is it saved.
    SoundOptions* sound = Stored::Sound(m_options, false);
    if (sound == nullptr) {
        return;
    }
    StoreSettings(settings::SoundSettings(), *sound);
    settings::ApplyAll(*sound, Sink());
    ParserProcess::SaveSoundOptions(m_options);
}

void OptionPages::DefaultSound() {
    DefaultSettings(settings::SoundSettings());
    UpdateSliderOutputTexts();
}

void OptionPages::ShowControls() {
    if (const KeyBindings* controls = Stored::Controls(m_options, true)) {
        // One slider stands for both axes and is read from the Y magnitude only; the signs drive
        // the two invert boxes. A Y of -1.5 gives slider 0.3 with invert Y checked. Magnitudes
        // above the scale clamp to 1.
        SetSlider(Find<SliderUIComponent>(object_type::kSensitivitySlider),
                  std::clamp(std::fabs(controls->m_sensitivity_y) / kSensitivityScale, 0.0f, 1.0f));
        if (auto* box = Find<CheckBoxUIComponent>(object_type::kInvertYAxisCheckBox)) {
            box->SetChecked(controls->m_sensitivity_y < 0.0f);
        }
        if (auto* box = Find<CheckBoxUIComponent>(object_type::kInvertXAxisCheckBox)) {
            box->SetChecked(controls->m_sensitivity_x < 0.0f);
        }
        for (const BindingField& field : kBindingFields) {
            if (auto* input = Find<InputUIComponent>(field.m_element)) {
                input->SetText(input::KeyNameFromCode(controls->m_codes[field.m_control]));
            }
        }
    }
    UpdateSliderOutputTexts();
}

void OptionPages::ApplyControls() {
    KeyBindings* controls = Stored::Controls(m_options, false);
    if (controls == nullptr) {
        return;
    }
    // Without a slider the fallback is the stored Y magnitude over the scale, which the multiply
    // turns back into that magnitude. Both axes start from one value, so X takes the Y magnitude.
    f32 x = SliderValue(Find<SliderUIComponent>(object_type::kSensitivitySlider),
                        std::fabs(controls->m_sensitivity_y) / kSensitivityScale) *
            kSensitivityScale;
    f32 y = x;
    if (const auto* box = Find<CheckBoxUIComponent>(object_type::kInvertYAxisCheckBox);
        box != nullptr && box->IsChecked()) {
        y = -y;
    }
    if (const auto* box = Find<CheckBoxUIComponent>(object_type::kInvertXAxisCheckBox);
        box != nullptr && box->IsChecked()) {
        x = -x;
    }
    for (const BindingField& field : kBindingFields) {
        if (const auto* input = Find<InputUIComponent>(field.m_element)) {
            // Each field's shown name is turned back into a code. Missing fields leave their
            // control's code as stored.
            const u32 code = input::KeyCodeFromName(input->Text());
            controls->m_codes[field.m_control] = code;
            if (field.m_control == CONTROL_PUNCH) {
                controls->m_codes[CONTROL_ROCKET_PUNCH] = code;
            }
        }
    }
    // The sensitivities are written after the bindings, and the whole record is saved once.
    controls->m_sensitivity_x = x;
    controls->m_sensitivity_y = y;
    ParserProcess::SaveKeyboardControls(m_options);
}

void OptionPages::DefaultControls() {
    // 0.2 of the slider is a sensitivity of 1.0 with the current scale.
    SetSlider(Find<SliderUIComponent>(object_type::kSensitivitySlider), 0.2f);
    for (const char* name :
         {object_type::kInvertYAxisCheckBox, object_type::kInvertXAxisCheckBox}) {
        if (auto* box = Find<CheckBoxUIComponent>(name)) {
            box->SetChecked(false);
        }
    }
    for (const BindingField& field : kBindingFields) {
        if (auto* input = Find<InputUIComponent>(field.m_element)) {
            input->SetText(field.m_default_key);
        }
    }
    UpdateSliderOutputTexts();
}

void OptionPages::ShowGraphics() {
    if (const GraphicsOptions* graphics = Stored::Graphics(m_options, true)) {
        ShowSettings(settings::GraphicsSettings(), *graphics);
        // What the stored choice gives on this screen, which is what the game shows.
        if (auto* slider = Find<SliderUIComponent>(object_type::kResolutionSlider)) {
            // This overrides the step ShowSettings set from the declared resolution setting.
            slider->SetStep(
                FittingResolution(graphics->m_resolution, window::GetScreenMetrics().width));
        }
    }
    UpdateSliderOutputTexts();
}

void OptionPages::ApplyGraphics() {
    GraphicsOptions* graphics = Stored::Graphics(m_options, false);
    if (graphics == nullptr) {
        return;
    }
    // Taken before StoreSettings overwrites the choice with the slider's step, so ApplyResolution
    // can compare against it.
    const i32 storedResolution = graphics->m_resolution;
    StoreSettings(settings::GraphicsSettings(), *graphics);
    ApplyResolution(*graphics, storedResolution);
    settings::ApplyAll(*graphics, Sink());
    ParserProcess::SaveGraphicsOptions(m_options);
}

void OptionPages::ApplyResolution(GraphicsOptions& graphics, i32 storedResolution) {
    // A slider never leaves the list, but the record must not either.
    const i32 last = GraphicsOptions::kResolutionCount - 1;
    // Clamps an out-of-range record to the list before it is used as an index.
    graphics.m_resolution = std::clamp(graphics.m_resolution, 0, last);
    // Without a known screen size every resolution is allowed. A slider left at what the
    // stored choice gives on this screen leaves the choice stored as it was: a screen smaller
    // than the player's own never writes its size over the choice.
    const window::ScreenMetrics screen = window::GetScreenMetrics();
    // A slider left where the stored choice lands on this screen leaves that choice in place,
    // including when the choice was larger.
    if (graphics.m_resolution == FittingResolution(storedResolution, screen.width)) {
        graphics.m_resolution = std::clamp(storedResolution, 0, last);
    }
    // The slider is moved to the entry actually used, so the page shows what the screen can take.
    const i32 used = FittingResolution(graphics.m_resolution, screen.width);
    const i32 usedWidth = GraphicsOptions::kResolutions[static_cast<std::size_t>(used)].m_width;
    if (auto* slider = Find<SliderUIComponent>(object_type::kResolutionSlider)) {
        slider->SetStep(used);
    }
    UpdateSliderOutputTexts();
    // Only the width is compared, so the resolution change message is sent only when the used
    // width differs from the current render width. The height is then taken cut to the screen.
    if (usedWidth != g_render_width) {
        g_render_width = usedWidth;
        g_render_height = ResolutionForScreen(used, screen.width, screen.height).m_height;
        m_messenger.Send<MSG_GRAPHICS_CHANGE_RESOLUTION>(kRendererId);
    }
}

void OptionPages::DefaultGraphics() {
    DefaultSettings(settings::GraphicsSettings());
    UpdateSliderOutputTexts();
}

// ---- Pages driven by the settings' declarations ------------------------------------------

settings::MessageSink OptionPages::Sink() const {
    // The lambda captures this, so a sink must not be kept past the life of this OptionPages.
    return [this](BaseMessage& message, u32 to) { m_messenger.SendMessage(message, to); };
}

template <class Options>
void OptionPages::ShowSettings(std::span<const settings::Setting<Options>> declared,
                               const Options& stored) const {
    // Each declared setting is written into its widget by type. Index settings set a step, flags
    // check the box when nonzero, and levels set the value and snap. Settings whose widget is
    // missing from the page are skipped.
    for (const settings::Setting<Options>& setting : declared) {
        const f64 value = setting.Get(stored);
        switch (setting.m_type) {
        case settings::Type::kIndex:
            if (auto* slider = Find<SliderUIComponent>(setting.m_widget)) {
                slider->SetStep(static_cast<i32>(value));
            }
            break;
        case settings::Type::kFlag:
            if (auto* box = Find<CheckBoxUIComponent>(setting.m_widget)) {
                box->SetChecked(value != 0.0);
            }
            break;
        case settings::Type::kLevel:
            SetSlider(Find<SliderUIComponent>(setting.m_widget), static_cast<f32>(value));
            break;
        }
    }
}

template <class Options>
void OptionPages::StoreSettings(std::span<const settings::Setting<Options>> declared,
                                Options& stored) const {
    // This reverses ShowSettings. A setting without its widget on the page keeps its stored value.
    for (const settings::Setting<Options>& setting : declared) {
        switch (setting.m_type) {
        case settings::Type::kIndex:
            if (const auto* slider = Find<SliderUIComponent>(setting.m_widget)) {
                setting.Set(stored, slider->GetStep());
            }
            break;
        case settings::Type::kFlag:
            if (const auto* box = Find<CheckBoxUIComponent>(setting.m_widget)) {
                setting.Set(stored, box->IsChecked() ? 1.0 : 0.0);
            }
            break;
        case settings::Type::kLevel:
            if (const auto* slider = Find<SliderUIComponent>(setting.m_widget)) {
                setting.Set(stored, slider->Value());
            }
            break;
        }
    }
}

template <class Options>
void OptionPages::DefaultSettings(std::span<const settings::Setting<Options>> declared) const {
    // Flags take m_default, index sliders take m_slider_default, and level sliders take m_default
    // as an f32.
    for (const settings::Setting<Options>& setting : declared) {
        if (setting.m_type == settings::Type::kFlag) {
            if (auto* box = Find<CheckBoxUIComponent>(setting.m_widget)) {
                box->SetChecked(setting.m_default != 0.0);
            }
        } else {
            SetSlider(Find<SliderUIComponent>(setting.m_widget),
                      setting.m_type == settings::Type::kIndex
                          ? setting.m_slider_default
                          : static_cast<f32>(setting.m_default));
        }
    }
}

// ---- The main column's toggles -----------------------------------------------------------

void OptionPages::ToggleFullscreen() {
    // Flips the stored value rather than a widget; any checkbox showing it is not changed here.
    ToggleFlag(&GraphicsOptions::m_fullscreen);
}

void OptionPages::ToggleThreeDee() {
    ToggleFlag(&GraphicsOptions::m_three_dee);
}

void OptionPages::ToggleFlag(bool GraphicsOptions::*flag) {
    // The flag is flipped and saved first. Then only its own declared setting is applied, through
    // the same Sink as Apply.
    GraphicsOptions* graphics = Stored::Graphics(m_options, true);
    if (graphics == nullptr) {
        return;
    }
    graphics->*flag = !(graphics->*flag);
    ParserProcess::SaveGraphicsOptions(m_options);
    settings::SettingOf(flag).Apply(*graphics, Sink());
}

void OptionPages::FollowWindowMode(bool fullscreen) {
    // Records a window mode set elsewhere: it sets the value rather than flipping it and applies
    // nothing. Every fullscreen checkbox on the page is brought in line, even when there is no
    // stored record.
    if (GraphicsOptions* graphics = Stored::Graphics(m_options, true)) {
        graphics->m_fullscreen = fullscreen;
        ParserProcess::SaveGraphicsOptions(m_options);
    }
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        auto* box = dynamic_cast<CheckBoxUIComponent*>(m_components.At(i));
        if (box != nullptr && ObjectName(box) == object_type::kFullscreenCheckBox) {
            box->SetChecked(fullscreen);
        }
    }
}

// ---- Key capture -------------------------------------------------------------------------

void OptionPages::CaptureKeyBinding(InputUIComponent& field, const InputSnapshot& input) const {
    const i32 key = input.FirstPressedKey();
    // Escape ends the capture and leaves the field's old text.
    if (key == input::key::Escape) {
        field.Deactivate();
        return;
    }
    // A key pressed in the same frame as a mouse button wins over the button.
    const i32 code = key != 0 ? key : input.FirstPressedMouseButton();
    if (code == 0 || IsFixedKey(code)) {
        // The field waits on for a key the robot may have.
        return;
    }
    // The field shows the key's name, which ApplyControls turns back into a code.
    const std::string bound = input::KeyNameFromCode(static_cast<u32>(code));
    field.SetText(bound);
    field.Deactivate();
    // One key, one action: the field that had the key loses it.
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        auto* other = dynamic_cast<InputUIComponent*>(m_components.At(i));
        // Any input field on the page is checked, not only the binding fields. The loop stops at
        // the first match, so at most one other field is cleared.
        if (other != nullptr && other != &field && other->Text() == bound) {
            other->SetText("");
            break;
        }
    }
}
