#pragma once
// Reading and writing the three option files of the save folder. A read sets the fields
// named in the file and leaves the others as they were. A file that cannot be read at all
// (missing, not XML, no root) is reported and gives every field of that file its default;
// in one that can, a value that cannot be read (missing, not a number, not finite) is
// reported and gives that field alone its default, as does a control code that is no key or
// mouse button. Either way the read returns false. A value read but not taken as written is
// reported and the read still returns true: an index out of range reads as that field's
// default, a flag neither "true" nor "false" as false, a negative volume as 0. A key bound
// to two controls is reported (the punch and the rocket punch share theirs by design). A
// failed write is reported, leaves the old file as it was and returns false.
#include <string>

#include "content/options.h"

bool ReadGraphicsOptions(const std::string& path, GraphicsOptions& options);
bool WriteGraphicsOptions(const std::string& path, const GraphicsOptions& options);

bool ReadSoundOptions(const std::string& path, SoundOptions& options);
bool WriteSoundOptions(const std::string& path, const SoundOptions& options);

bool ReadKeyBindings(const std::string& path, KeyBindings& keys);
bool WriteKeyBindings(const std::string& path, const KeyBindings& keys);
