/*
 * Turns type names into the ids and family bits the header declares. kNames and kParts are filled
 * from the same lists as the enums, so index i of each array is enum value i. A name's id comes
 * from a hash map built once, on first use. Its families come from substring tests against every
 * family part, done once in ObjectKind's constructor.
 */
#include "content/object_types.h"

#include <unordered_map>

namespace {

constexpr const char* kNames[] = {
#define OBJECT_TYPE(symbol, name) name,
#include "content/object_type_list.h"
#undef OBJECT_TYPE
};

constexpr const char* kParts[] = {
#define TYPE_FAMILY(symbol, part) part,
#include "content/type_family_list.h"
#undef TYPE_FAMILY
};

// kOther follows the last listed type, so its value is the number of named types.
constexpr u32 kTypeCount = static_cast<u32>(ObjectTypeId::kOther);
constexpr u32 kFamilyCount = static_cast<u32>(TypeFamily::kCount);

const std::unordered_map<std::string_view, ObjectTypeId>& IdsByName() {
    // The keys view kNames' literals, which live as long as the program.
    static const std::unordered_map<std::string_view, ObjectTypeId> ids = [] {
        std::unordered_map<std::string_view, ObjectTypeId> made;
        for (u32 i = 0; i < kTypeCount; ++i) {
            made.emplace(kNames[i], static_cast<ObjectTypeId>(i));
        }
        return made;
    }();
    return ids;
}

} // namespace

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

ObjectTypeId ObjectTypeIdOf(std::string_view name) {
    const auto& ids = IdsByName();
    const auto found = ids.find(name);
    return found != ids.end() ? found->second : ObjectTypeId::kOther;
}

const char* ObjectTypeName(ObjectTypeId id) {
    const u32 i = static_cast<u32>(id);
    return i < kTypeCount ? kNames[i] : "";
}

const char* TypeFamilyPart(TypeFamily family) {
    const u32 i = static_cast<u32>(family);
    return i < kFamilyCount ? kParts[i] : "";
}

ObjectKind::ObjectKind(std::string_view name) : m_id(ObjectTypeIdOf(name)) {
    // Each family whose part occurs anywhere in the name sets bit i, so one name can fall in
    // several families or in none.
    for (u32 i = 0; i < kFamilyCount; ++i) {
        if (Contains(name, kParts[i])) {
            m_families |= u64{1} << i;
        }
    }
}
