/*
 * Reads and writes the player's graphics, sound, control and high-score files in the save folder,
 * and answers the two object-definition messages. Each Load function fills a stored member through
 * Read. When the file is there but could not be read whole, Read also keeps a snapshot in the
 * matching "as read" optional. Each Save function goes through Save. Save skips writing while the
 * stored copy still equals that snapshot. Otherwise it renames the old file aside with KeepAside,
 * writes, and clears the snapshot. AddHighscore chains a cached load, an insert and a save.
 */
#include "content/parser_process.h"

#include <filesystem>
#include <system_error>

#include "content/option_files.h"
#include "content/save_folder.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/system/log.h"

namespace {

// GetSaveFolder ends in '/', so plain concatenation gives the full path; it is called for every
// path, so the save folders are made again on each call.
std::string SavePath(const char* fileName) {
    return GetSaveFolder() + fileName;
}

const char* const kGraphicsFile = "graphics_options.xml";
const char* const kSoundFile = "sound_options.xml";
const char* const kControlsFile = "keyboard_controls.xml";
const char* const kHighscoresFile = "highscores.xml";
// Appended to the full path, so ".../sound_options.xml" is kept as
// ".../sound_options.xml.unreadable".
const char* const kUnreadableSuffix = ".unreadable";

// Stops at the first of the nine listed controls whose code is 0; controls outside this list are
// not checked.
bool ControlsComplete(const KeyBindings& keys) {
    for (const ControlIndex index :
         {CONTROL_FORWARD, CONTROL_BACKWARD, CONTROL_LEFT, CONTROL_RIGHT, CONTROL_JUMP,
          CONTROL_ROCKET_PUNCH, CONTROL_GRAB_THROW, CONTROL_PUNCH, CONTROL_LASER}) {
        if (keys.m_codes[index] == 0) {
            return false;
        }
    }
    return true;
}

// The error_code overload turns a missing folder or a denied lookup into false instead of an
// exception.
bool FileIsThere(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// Reads the file into the stored copy; keeps what it read when the file is there but could
// not be read whole, so that saving leaves it alone until the copy changes.
template <class T>
void Read(const char* fileName, T& stored, std::optional<T>& asRead,
          bool (*read)(const std::string&, T&)) {
    const std::string path = SavePath(fileName);
    const bool clean = read(path, stored);
    // Cleared first, so a clean re-read drops a snapshot left by an earlier failed read.
    asRead.reset();
    // A file that is absent gets no snapshot, so Save later writes it without renaming anything.
    if (!clean && FileIsThere(path)) {
        asRead = stored;
    }
}

// The flag is set before reading, so a file that cannot be read is not tried again until a
// re-read is asked for.
template <class T>
T* LoadOnce(bool& loaded, bool useCache, const char* fileName, T& stored, std::optional<T>& asRead,
            bool (*read)(const std::string&, T&)) {
    // useCache false forces a read even after an earlier one; the pointer returned is the same
    // member either way, also after a failed read.
    if (!useCache || !loaded) {
        loaded = true;
        Read(fileName, stored, asRead, read);
    }
    return &stored;
}

// A file that could not be read whole is still the player's: before it is written anew it is
// renamed "<file>.unreadable" (replacing an older one), so what it held is not lost. False,
// and nothing written, when it cannot be.
bool KeepAside(const std::string& path) {
    const std::string aside = path + kUnreadableSuffix;
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    // A rename that failed while the file is already gone leaves nothing to protect, so the
    // function still returns true and the file is written.
    if (error && FileIsThere(path)) {
        sys::LogLine(path + ": could not be read whole, and cannot be kept as " + aside + " (" +
                     error.message() + "); it is not written over");
        return false;
    }
    // The log line is written only when the rename succeeded.
    if (!error) {
        sys::LogLine(path + ": could not be read whole; it is kept as " + aside +
                     " and written anew");
    }
    return true;
}

template <class T>
bool Save(const char* fileName, const T& stored, std::optional<T>& asRead,
          bool (*write)(const std::string&, const T&)) {
    // Unchanged since it was read: reports success and leaves the file exactly as the user wrote
    // it.
    if (asRead && *asRead == stored) {
        return true;
    }
    const std::string path = SavePath(fileName);
    // The snapshot exists and differs from the stored copy, so the old file must be moved aside
    // before it is overwritten.
    if (asRead && !KeepAside(path)) {
        return false;
    }
    // A failed write keeps the snapshot, so the next Save tries KeepAside again.
    if (!write(path, stored)) {
        return false;
    }
    // The file now holds what was written, so later saves write directly.
    asRead.reset();
    return true;
}

} // namespace

void ParserProcess::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_PARSER_GAME_OBJECTS: {
        // A message that already carries the pointer is an answer, not a request.
        if (msg->Holds<GameObjectDefinitionMap*>()) {
            break;
        }
        MessageOf<MSG_PARSER_GAME_OBJECTS, GameObjectDefinitionMap*> reply(
            LoadGameObjectDefinitions(this, true));
        SendMessage(&reply, fromId);
        break;
    }
    case MSG_PARSER_SAVE_GAME_OBJECTS:
        // PayloadFor gives null when the message carries no map; then no reply is sent.
        if (const GameObjectDefinitionMap* edited =
                PayloadFor<MSG_PARSER_SAVE_GAME_OBJECTS, GameObjectDefinitionMap>(*msg)) {
            // Skips self-assignment when the sender hands back the pointer to m_definitions
            // itself, such as the one from a MSG_PARSER_GAME_OBJECTS reply.
            if (edited != &m_definitions) {
                m_definitions = *edited;
            }
            MessageOf<MSG_PARSER_SAVE_GAME_OBJECTS, bool> reply(SaveGameObjectDefinitions(this));
            SendMessage(&reply, fromId);
        }
        break;
    default:
        break;
    }
}

GraphicsOptions* ParserProcess::LoadGraphicsOptions(ParserProcess* parser, bool useCache) {
    return LoadOnce(parser->m_graphics_loaded, useCache, kGraphicsFile, parser->m_graphics,
                    parser->m_graphics_as_read, ReadGraphicsOptions);
}

SoundOptions* ParserProcess::LoadSoundOptions(ParserProcess* parser, bool useCache) {
    return LoadOnce(parser->m_sound_loaded, useCache, kSoundFile, parser->m_sound,
                    parser->m_sound_as_read, ReadSoundOptions);
}

KeyBindings* ParserProcess::LoadKeyboardControls(ParserProcess* parser, bool useCache) {
    // There is no loaded flag for the controls: while any checked control is 0, every cached
    // request reads the file again.
    if (!useCache || !ControlsComplete(parser->m_controls)) {
        Read(kControlsFile, parser->m_controls, parser->m_controls_as_read, ReadKeyBindings);
    }
    return &parser->m_controls;
}

HighscoreTable* ParserProcess::LoadHighscores(ParserProcess* parser, bool useCache) {
    return LoadOnce(parser->m_highscores_loaded, useCache, kHighscoresFile, parser->m_highscores,
                    parser->m_highscores_as_read, ReadHighscores);
}

bool ParserProcess::SaveGraphicsOptions(ParserProcess* parser) {
    return Save(kGraphicsFile, parser->m_graphics, parser->m_graphics_as_read,
                WriteGraphicsOptions);
}

bool ParserProcess::SaveSoundOptions(ParserProcess* parser) {
    return Save(kSoundFile, parser->m_sound, parser->m_sound_as_read, WriteSoundOptions);
}

bool ParserProcess::SaveKeyboardControls(ParserProcess* parser) {
    return Save(kControlsFile, parser->m_controls, parser->m_controls_as_read, WriteKeyBindings);
}

bool ParserProcess::SaveHighscores(ParserProcess* parser) {
    return Save(kHighscoresFile, parser->m_highscores, parser->m_highscores_as_read,
                WriteHighscores);
}

int ParserProcess::AddHighscore(ParserProcess* parser, const std::string& name, f64 score) {
    // Insert yields the place, or a negative value when the score did not make the table; only a
    // placed score triggers a save.
    const int place = LoadHighscores(parser, true)->Insert(name, score);
    if (place >= 0) {
        // The save's result is not checked; the place is returned even when writing failed.
        SaveHighscores(parser);
    }
    return place;
}
