#pragma once
// The graphics and sound settings, each declared once (settings_registry.cpp): its name, which
// is also its key in the option file, its type, default and range, the widget of the options
// page that shows it and the call that hands it to the renderer or the sound process. The
// option files, the option pages, the game's start-up and the renderer's first values all
// read these declarations; a new setting is one declaration there and its field in the
// options record (content/options.h).
#include <functional>
#include <span>
#include <string>

#include "content/options.h"
#include "core/types.h"

class BaseMessage;
namespace ticpp {
class Element;
}

namespace settings {

enum class Type {
    kIndex, // an index into a list of choices, written as "OptionInt"
    kFlag,  // "true" or "false", written as "OptionBool"
    kLevel, // a decimal number (the volumes), written as "OptionFloat"
};

// Who takes a setting's value when it is applied.
enum class Target {
    kMessage,          // its apply call sends it to the renderer or the sound process
    kWindowSize,       // the shell sizes the window by it, at start and from the page
    kRendererCreation, // the renderer is made with it; a change waits for the next start
    kStoredOnly,       // kept and shown only: no part of the game reads it
};

// Where an apply call's messages go: the message and the handler id it is for.
using MessageSink = std::function<void(BaseMessage& message, u32 to)>;

template <class Options> struct Setting {
    using ApplyCall = void (*)(f64 value, const MessageSink& send);

    const char* m_name;
    Type m_type;
    // The setting's field in the options record: the one of its type is set.
    i32 Options::*m_index = nullptr;
    bool Options::*m_flag = nullptr;
    f32 Options::*m_level = nullptr;
    f64 m_default = 0.0;
    // kIndex: a stored value lies in 0 .. m_count - 1.
    i32 m_count = 0;
    // The element name of the page's slider (kIndex, kLevel) or check box (kFlag).
    const char* m_widget = nullptr;
    // Where the page's Default puts the slider of a kIndex setting (0 .. 1 along it); the
    // other widgets go back to m_default.
    f32 m_slider_default = 0.0f;
    Target m_target = Target::kStoredOnly;
    // Set for Target::kMessage alone.
    ApplyCall m_apply = nullptr;

    // The option file's element for the setting's type.
    const char* ElementName() const;
    f64 Get(const Options& options) const;
    void Set(Options& options, f64 value) const;
    void SetDefault(Options& options) const { Set(options, m_default); }
    // Every value of the file is read and checked here. Reads the element's "value" into the
    // options and returns whether it was taken as written: an index out of range gives the
    // default, a flag other than "true" reads as false, a level below 0 reads as 0. Throws
    // ticpp::Exception when there is no value or it is not a number (or not a finite one).
    bool Read(Options& options, const ticpp::Element& element) const;
    std::string Write(const Options& options) const;
    // Sends the value on when the setting's target is a message; nothing otherwise.
    void Apply(const Options& options, const MessageSink& send) const;
};

std::span<const Setting<GraphicsOptions>> GraphicsSettings();
std::span<const Setting<SoundOptions>> SoundSettings();

// The declaration of the setting kept in the field.
const Setting<GraphicsOptions>& SettingOf(bool GraphicsOptions::*field);

// Every setting of the record applied, in the order of the declarations.
void ApplyAll(const GraphicsOptions& options, const MessageSink& send);
void ApplyAll(const SoundOptions& options, const MessageSink& send);

// An element's "value" as a finite number; throws ticpp::Exception when it is missing, not a
// number or not a finite one. The levels of the settings and the mouse sensitivities read so.
f32 ReadFinite(const ticpp::Element& element);

// The renderer's 3D switch counts the other way round from the option: 1 is off.
constexpr i32 RendererThreeDee(bool threeDee) {
    return threeDee ? 0 : 1;
}

} // namespace settings
