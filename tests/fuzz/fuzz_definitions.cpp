// The object definitions: read from any text, written and read back as the same types,
// components and parameters, byte for byte and name for name. An input may stand for a long or
// deeply nested file (fuzz::Expanded).

#include <cstring>

#include "content/game_object_definition_map.h"
#include "fuzz/fuzz_support.h"

namespace {

bool Read(const std::string& path, GameObjectDefinitionMap& definitions) {
    const std::string text = fuzz::ReadBack(path);
    return ReadGameObjectDefinitions(text.data(), text.size(), definitions);
}

bool Write(const std::string& path, const GameObjectDefinitionMap& definitions) {
    return WriteGameObjectDefinitions(definitions, path);
}

bool SameStream(const StreamMap& a, const StreamMap& b) {
    return a.Size() == b.Size() &&
           (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), a.Size()) == 0) &&
           a.Index() == b.Index();
}

bool Same(const GameObjectDefinitionMap& a, const GameObjectDefinitionMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [name, components] : a) {
        const auto other = b.find(name);
        if (other == b.end() || other->second.size() != components.size()) {
            return false;
        }
        auto j = other->second.begin();
        for (auto i = components.begin(); i != components.end(); ++i, ++j) {
            if (i->first != j->first || !SameStream(i->second, j->second)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::InputFile(
        fuzz::Expanded(data, size, fuzz::kPastDefinitionsLimit), "game_objects.xml");
    fuzz::CheckRoundTrip<GameObjectDefinitionMap>(path, Read, Write,
                                                  "definitions do not read back as written", Same);
    return 0;
}
