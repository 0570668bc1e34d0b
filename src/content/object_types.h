#pragma once
// The game's object types by name: the constants of the names the code uses, and what a type
// name tells about its object (which named type it is, which families it is of), worked out
// once when the object or component is made and kept with it. Made from the lists in
// object_type_list.h (the names) and type_family_list.h (the families).
#include <string_view>

#include "core/types.h"

// Each named type's name: object_type::kRobotBody is "RobotBody".
namespace object_type {
#define OBJECT_TYPE(symbol, name) inline constexpr char k##symbol[] = name;
#include "content/object_type_list.h"
#undef OBJECT_TYPE
} // namespace object_type

// Which named type a name is; kOther for every name the list does not hold.
enum class ObjectTypeId : u16 {
#define OBJECT_TYPE(symbol, name) k##symbol,
#include "content/object_type_list.h"
#undef OBJECT_TYPE
    kOther,
};

enum class TypeFamily : u8 {
#define TYPE_FAMILY(symbol, part) k##symbol,
#include "content/type_family_list.h"
#undef TYPE_FAMILY
    kCount,
};
static_assert(static_cast<u32>(TypeFamily::kCount) <= 64, "the families fit one u64");

// Whether part occurs in text, exactly as written: the one substring test of names and paths.
bool Contains(std::string_view text, std::string_view part);

// The named type of a name by exact, case-sensitive match.
ObjectTypeId ObjectTypeIdOf(std::string_view name);
// The name of a named type; "" for kOther.
const char* ObjectTypeName(ObjectTypeId id);
// The part a family's members hold in their names.
const char* TypeFamilyPart(TypeFamily family);

// What a type name tells: made once from the name, then asked without touching the name.
class ObjectKind {
  public:
    ObjectKind() = default;
    explicit ObjectKind(std::string_view name);

    ObjectTypeId Id() const { return m_id; }
    bool Is(ObjectTypeId id) const { return m_id == id; }
    bool In(TypeFamily family) const { return (m_families >> static_cast<u32>(family) & 1u) != 0; }

  private:
    ObjectTypeId m_id = ObjectTypeId::kOther;
    u64 m_families = 0;
};

// One row's test in a table of kinds: a named type exactly, or every member of a family.
class TypeRule {
  public:
    static constexpr TypeRule Is(ObjectTypeId id) { return TypeRule(id, TypeFamily::kCount); }
    static constexpr TypeRule In(TypeFamily family) {
        return TypeRule(ObjectTypeId::kOther, family);
    }

    bool Matches(const ObjectKind& kind) const {
        return m_family == TypeFamily::kCount ? kind.Is(m_id) : kind.In(m_family);
    }

  private:
    constexpr TypeRule(ObjectTypeId id, TypeFamily family) : m_id(id), m_family(family) {}

    ObjectTypeId m_id;
    TypeFamily m_family;
};
