#pragma once
// The option pages ("Graphics Options", "Controls Options", "Sound Options"): Show fills a
// page's widgets from the stored options, Apply stores, saves and passes on what the widgets
// hold, Default puts the default values into the widgets only. Beside them the slider
// read-outs, the key capture of the binding fields and the main column's toggles of the
// stored graphics options; and what the pages show besides the widgets' own values: the
// resolutions the graphics page offers and the money format of the high scores.
#include <span>
#include <string>

#include "content/options.h"
#include "content/settings_registry.h"
#include "core/types.h"

class ComponentList;
class InputSnapshot;
class InputUIComponent;
class ParserProcess;
class SliderUIComponent;
class TextUIComponent;
class UIComponent;
class UIMessenger;

// The resolution of an index (clamped to the list), its height lowered to the screen's for
// the entry as wide as the screen.
OfferedResolution ResolutionForScreen(i32 index, i32 screenWidth, i32 screenHeight);

// "$1,234,567.89": grouped dollars and the cents cut, not rounded. The cents come from the
// value in hundredths with a millionth of slack, so 2.30 stays $2.30 although the double
// lies just below it.
std::string FormatMoney(f64 value);

// The pages hold no state of their own: the stored options stay cached in the ParserProcess
// between Show and Apply, and the widgets are found by name among the UI's components.
class OptionPages {
  public:
    // options: where the stored options are read and saved (null: nothing is stored).
    OptionPages(const ComponentList& components, ParserProcess* options,
                const UIMessenger& messenger);

    void ShowSound();
    void ApplySound();
    void DefaultSound();
    void ShowControls();
    void ApplyControls();
    void DefaultControls();
    void ShowGraphics();
    void ApplyGraphics();
    void DefaultGraphics();
    // The same by the page's screen name; other screens are left alone. Apply is logged.
    void Show(const std::string& screen);
    void Apply(const std::string& screen);
    void Default(const std::string& screen);

    // Sets a slider's read-out from the slider (a resolution, a level, a percentage or the
    // sensitivity, by the read-out's name).
    void UpdateSliderOutputText(const SliderUIComponent& slider, TextUIComponent& output) const;
    void UpdateSliderOutputTexts() const;
    // Refreshes the read-out of one widget, if it is a slider that has one.
    void RefreshSliderOutput(const UIComponent* widget) const;

    // One frame of an active binding field: the first key or button pressed this frame
    // becomes its binding (Escape keeps the old one) and leaves every other field.
    void CaptureKeyBinding(InputUIComponent& field, const InputSnapshot& input) const;

    // The main column's buttons: flip the stored flag, save it and tell the renderer.
    void ToggleFullscreen();
    void ToggleThreeDee();
    // The renderer reports the window mode: the stored flag and the page's box follow it.
    void FollowWindowMode(bool fullscreen);

  private:
    template <class T> T* Find(const std::string& name) const;
    // The graphics and sound pages follow the settings' declarations: Show fills each
    // setting's widget, Store takes the widgets' values into the record, Default puts the
    // declared defaults into the widgets.
    template <class Options>
    void ShowSettings(std::span<const settings::Setting<Options>> declared,
                      const Options& stored) const;
    template <class Options>
    void StoreSettings(std::span<const settings::Setting<Options>> declared, Options& stored) const;
    template <class Options>
    void DefaultSettings(std::span<const settings::Setting<Options>> declared) const;
    // A resolution that changes the window's width is kept within the screen, shown and
    // sent to the renderer; one the screen only lowered keeps the stored choice.
    void ApplyResolution(GraphicsOptions& graphics, i32 storedResolution);
    void ToggleFlag(bool GraphicsOptions::*flag);
    settings::MessageSink Sink() const;

    const ComponentList& m_components;
    ParserProcess* const m_options;
    const UIMessenger& m_messenger;
};
