#include "content/option_files.h"

#include <functional>
#include <span>
#include <vector>

#include "content/settings_registry.h"
#include "content/ticpp.h"
#include "content/xml_failure.h"

namespace {

// One element of an option file: the element name, the attribute that names the entry and
// its value there, how "value" is read into the options (throwing when it cannot be), how it
// is written and how the field goes back to its default. Entries with no writer are old
// names that are still read.
template <class Options> struct OptionEntry {
    std::string element;
    std::string keyAttribute;
    std::string key;
    // Returns, for a value read but not taken as written, the words the log gives it: the
    // setting, the value as written and the one used instead. Empty for a value taken as is.
    std::function<std::string(Options&, const ticpp::Element&)> read;
    std::function<std::string(const Options&)> write;
    std::function<void(Options&)> reset;
    // Where set, the element is written only when this says so.
    std::function<bool(const Options&)> worth_writing;
    // The binding a control entry reads (-1: none).
    int control = -1;
};

template <class Options, class T> std::function<void(Options&)> Reset(T Options::*field) {
    return [field](Options& options) { options.*field = Options::Defaults().*field; };
}

template <class Options> using OptionTable = std::vector<OptionEntry<Options>>;

template <class Options>
OptionEntry<Options> FloatOption(const char* element, const char* keyAttribute, const char* key,
                                 f32 Options::*field) {
    return {element,
            keyAttribute,
            key,
            [field](Options& options, const ticpp::Element& e) {
                options.*field = settings::ReadFinite(e);
                return std::string();
            },
            [field](const Options& options) { return ticpp::ToString(options.*field); },
            Reset(field),
            nullptr};
}

// How a binding is saved: always, only when it differs from its default, or never.
enum class Saved { kAlways, kWhenSet, kNever };

OptionEntry<KeyBindings> ControlOption(const char* name, ControlIndex index, Saved saved) {
    OptionEntry<KeyBindings> entry{"Control",
                                   "name",
                                   name,
                                   [index](KeyBindings& keys, const ticpp::Element& element) {
                                       i64 code = 0;
                                       element.GetAttribute("value", &code);
                                       if (code < 0 || code >= KeyBindings::kCodeCount) {
                                           throw ticpp::Exception("control code " +
                                                                  std::to_string(code) +
                                                                  " is no key or mouse button");
                                       }
                                       keys.m_codes[index] = static_cast<u32>(code);
                                       return std::string();
                                   },
                                   nullptr,
                                   [index](KeyBindings& keys) {
                                       keys.m_codes[index] = KeyBindings::Defaults().m_codes[index];
                                   },
                                   nullptr};
    if (saved != Saved::kNever) {
        entry.write = [index](const KeyBindings& keys) {
            return ticpp::ToString(keys.m_codes[index]);
        };
    }
    if (saved == Saved::kWhenSet) {
        entry.worth_writing = [index](const KeyBindings& keys) {
            return keys.m_codes[index] != KeyBindings::Defaults().m_codes[index];
        };
    }
    entry.control = static_cast<int>(index);
    return entry;
}

// How the log names a value the setting did not take as written, now that `options` holds
// the one used instead.
template <class Options>
std::string NotTakenAsWritten(const settings::Setting<Options>& setting, const std::string& written,
                              const Options& options) {
    const std::string name = std::string("\"") + setting.m_name + "\" is ";
    const std::string used = setting.Write(options);
    switch (setting.m_type) {
    case settings::Type::kIndex:
        return name + written + ", out of 0 to " + std::to_string(setting.m_count - 1) +
               "; the default " + used + " is used";
    case settings::Type::kFlag:
        return name + "\"" + written + "\", neither \"true\" nor \"false\"; " + used + " is used";
    case settings::Type::kLevel:
        break;
    }
    return name + written + ", below 0; " + used + " is used";
}

// The graphics and sound files hold their settings as the registry declares them.
template <class Options>
OptionTable<Options> SettingsTable(std::span<const settings::Setting<Options>> declared) {
    OptionTable<Options> table;
    for (const settings::Setting<Options>& setting : declared) {
        table.push_back({setting.ElementName(), "name", setting.m_name,
                         [&setting](Options& options, const ticpp::Element& element) {
                             return setting.Read(options, element)
                                        ? std::string()
                                        : NotTakenAsWritten(setting, element.GetAttribute("value"),
                                                            options);
                         },
                         [&setting](const Options& options) { return setting.Write(options); },
                         [&setting](Options& options) { setting.SetDefault(options); }, nullptr});
    }
    return table;
}

const OptionTable<GraphicsOptions>& GraphicsTable() {
    static const OptionTable<GraphicsOptions> table = SettingsTable(settings::GraphicsSettings());
    return table;
}

const OptionTable<SoundOptions>& SoundTable() {
    static const OptionTable<SoundOptions> table = SettingsTable(settings::SoundSettings());
    return table;
}

// Written in this order. "Action1" is another name of the LaserAlt binding, read only. The
// game's own file leaves out "Charge" and "Action2" to "Action5"; one of them set by hand is
// written too, so that it survives the next save.
const OptionTable<KeyBindings>& ControlsTable() {
    using K = KeyBindings;
    static const OptionTable<K> table = {
        ControlOption("Forward", CONTROL_FORWARD, Saved::kAlways),
        ControlOption("Backward", CONTROL_BACKWARD, Saved::kAlways),
        ControlOption("Left", CONTROL_LEFT, Saved::kAlways),
        ControlOption("Right", CONTROL_RIGHT, Saved::kAlways),
        ControlOption("Jump", CONTROL_JUMP, Saved::kAlways),
        ControlOption("RocketPunch", CONTROL_ROCKET_PUNCH, Saved::kAlways),
        ControlOption("GrabThrow", CONTROL_GRAB_THROW, Saved::kAlways),
        ControlOption("Punch", CONTROL_PUNCH, Saved::kAlways),
        ControlOption("Laser", CONTROL_LASER, Saved::kAlways),
        ControlOption("LaserAlt", CONTROL_LASER_ALT, Saved::kAlways),
        ControlOption("Charge", CONTROL_CHARGE, Saved::kWhenSet),
        ControlOption("Action1", CONTROL_LASER_ALT, Saved::kNever),
        ControlOption("Action2", CONTROL_ACTION2, Saved::kWhenSet),
        ControlOption("Action3", CONTROL_ACTION3, Saved::kWhenSet),
        ControlOption("Action4", CONTROL_ACTION4, Saved::kWhenSet),
        ControlOption("Action5", CONTROL_ACTION5, Saved::kWhenSet),
        FloatOption<K>("Sensitivity", "axis", "x", &K::m_sensitivity_x),
        FloatOption<K>("Sensitivity", "axis", "y", &K::m_sensitivity_y),
    };
    return table;
}

// A setting the game always writes but the file leaves out keeps what the stored copy held
// (0 or false on the first read); one line names them all with those values, so that a file
// cut short by hand does not start the game silently otherwise than it asked.
template <class Options>
void ReportLeftOut(const OptionTable<Options>& table, const std::vector<bool>& held,
                   const Options& options, const std::function<void(const std::string&)>& note) {
    std::string leftOut;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const OptionEntry<Options>& entry = table[i];
        if (held[i] || !entry.write || entry.worth_writing) {
            continue;
        }
        const std::string name =
            entry.keyAttribute == "name"
                ? "\"" + entry.key + "\""
                : entry.element + " " + entry.keyAttribute + "=\"" + entry.key + "\"";
        leftOut += (leftOut.empty() ? "" : ", ") + name + " = " + entry.write(options);
    }
    if (!leftOut.empty()) {
        note("left out of the file, so as they were: " + leftOut);
    }
}

// A file that cannot be read at all gives every default. In one that can, an element whose
// value cannot be read leaves that field at its default and the others as read; every such
// element is one line in the log. A value read but not taken as written (an index out of its
// range, a flag neither "true" nor "false", a negative volume) is one line too, and the file
// still counts as read whole: the next save writes it as any other, keeping no copy aside.
template <class Options>
bool ReadOptionFile(const std::string& path, const char* root, const OptionTable<Options>& table,
                    Options& options) {
    if (ReportNotYetSaved(path)) {
        options = Options::Defaults();
        return false;
    }
    ticpp::Document document;
    ticpp::Element rootElement;
    try {
        document.LoadFile(path, ticpp::kSaveFileLimits);
        rootElement = document.FirstChildElement(root);
    } catch (const ticpp::Exception& failure) {
        ReportXmlFailure(failure);
        options = Options::Defaults();
        return false;
    }
    std::vector<const OptionEntry<Options>*> kinds;
    for (const auto& entry : table) {
        bool seen = false;
        for (const auto* kind : kinds) {
            seen = seen || kind->element == entry.element;
        }
        if (!seen) {
            kinds.push_back(&entry);
        }
    }
    bool clean = true;
    const auto note = [&path](const std::string& what) { sys::LogLine(path + ": " + what); };
    const auto report = [&note, &clean](const std::string& what) {
        note(what);
        clean = false;
    };
    std::vector<bool> held(table.size(), false);
    for (const auto* kind : kinds) {
        for (const ticpp::Element element : rootElement.Children(kind->element)) {
            if (!element.HasAttribute(kind->keyAttribute)) {
                report("an element " + kind->element + " without its '" + kind->keyAttribute +
                       "' is left out");
                continue;
            }
            std::string key;
            try {
                key = element.GetAttribute(kind->keyAttribute);
            } catch (const ticpp::Exception& failure) {
                report(std::string(failure.what()) + "; the element is left out");
                continue;
            }
            for (std::size_t i = 0; i < table.size(); ++i) {
                const OptionEntry<Options>& entry = table[i];
                if (entry.element != kind->element || entry.key != key) {
                    continue;
                }
                // An old name of a binding holds that binding too.
                for (std::size_t j = 0; j < table.size(); ++j) {
                    held[j] = held[j] || j == i ||
                              (entry.control >= 0 && table[j].control == entry.control);
                }
                try {
                    const std::string replaced = entry.read(options, element);
                    if (!replaced.empty()) {
                        note(replaced);
                    }
                } catch (const ticpp::Exception& failure) {
                    entry.reset(options);
                    report(std::string(failure.what()) + "; \"" + key + "\" keeps its default");
                }
            }
        }
    }
    ReportLeftOut(table, held, options, note);
    return clean;
}

template <class Options>
bool WriteOptionFile(const std::string& path, const char* root, const OptionTable<Options>& table,
                     const Options& options) {
    try {
        ticpp::Document document;
        ticpp::Element rootElement = document.Create(root);
        for (const auto& entry : table) {
            if (entry.write && (!entry.worth_writing || entry.worth_writing(options))) {
                ticpp::Element element = rootElement.InsertEndChild(entry.element);
                element.SetAttribute(entry.keyAttribute, entry.key);
                element.SetAttribute("value", entry.write(options));
            }
        }
        document.SaveFile(path);
        return true;
    } catch (const ticpp::Exception& failure) {
        ReportXmlFailure(failure);
        return false;
    }
}

// A key bound to two controls does both at each press. The punch and the rocket punch share
// theirs by design (the controls page binds them together).
void ReportSharedKeys(const std::string& path, const KeyBindings& keys) {
    const OptionTable<KeyBindings>& table = ControlsTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int first = table[i].control;
        for (std::size_t j = i + 1; first >= 0 && j < table.size(); ++j) {
            const int second = table[j].control;
            const u32 code = keys.m_codes[first];
            // "Action1" is another name of a binding the table holds already.
            if (second < 0 || !table[i].write || !table[j].write || code == 0 ||
                code != keys.m_codes[second] ||
                (first == CONTROL_ROCKET_PUNCH && second == CONTROL_PUNCH)) {
                continue;
            }
            sys::LogLine(path + ": control code " + std::to_string(code) + " is bound to both " +
                         table[i].key + " and " + table[j].key + "; each press does both");
        }
    }
}

} // namespace

bool ReadGraphicsOptions(const std::string& path, GraphicsOptions& options) {
    return ReadOptionFile(path, "GraphicsOptions", GraphicsTable(), options);
}

bool WriteGraphicsOptions(const std::string& path, const GraphicsOptions& options) {
    return WriteOptionFile(path, "GraphicsOptions", GraphicsTable(), options);
}

bool ReadSoundOptions(const std::string& path, SoundOptions& options) {
    return ReadOptionFile(path, "SoundOptions", SoundTable(), options);
}

bool WriteSoundOptions(const std::string& path, const SoundOptions& options) {
    return WriteOptionFile(path, "SoundOptions", SoundTable(), options);
}

bool ReadKeyBindings(const std::string& path, KeyBindings& keys) {
    const bool clean = ReadOptionFile(path, "Controls", ControlsTable(), keys);
    ReportSharedKeys(path, keys);
    return clean;
}

bool WriteKeyBindings(const std::string& path, const KeyBindings& keys) {
    return WriteOptionFile(path, "Controls", ControlsTable(), keys);
}
