/*
 * Builds a name table and a has-class table from the state id list by expanding STATE_ID twice,
 * and answers lookups by id and by name against them.
 */
#include "ai/state_id.h"

namespace {

constexpr const char* kNames[kStateIdCount + 1] = {
#define STATE_ID(id, family, cls) #id,
#include "ai/state_id_list.h"
#undef STATE_ID
    "Invalid",
};

#define STATE_HAS_CLASS_NONE false
#define STATE_HAS_CLASS_UNIT true
#define STATE_HAS_CLASS_FLYER true
#define STATE_HAS_CLASS_MOTHERSHIP true
#define STATE_HAS_CLASS_MOTHERSHIP_PART true
constexpr bool kHasClass[kStateIdCount] = {
#define STATE_ID(id, family, cls) STATE_HAS_CLASS_##family,
#include "ai/state_id_list.h"
#undef STATE_ID
};

} // namespace

const char* StateIdName(i32 id) {
    // The name table has kStateIdCount + 1 entries, so every id from 0 through kInvalidStateId
    // indexes it directly.
    if (id < 0 || id > kInvalidStateId) {
        return kNames[kInvalidStateId];
    }
    return kNames[id];
}

i32 StateIdFromName(const std::string& name) {
    for (i32 id = 0; id < kStateIdCount; ++id) {
        if (name == kNames[id]) {
            return id;
        }
    }
    return kInvalidStateId;
}

bool StateIdHasClass(i32 id) {
    return id >= 0 && id < kStateIdCount && kHasClass[id];
}
