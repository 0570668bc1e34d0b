#include "ai/unit_weapon.h"

#include <string>

#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/state_machine.h"
#include "ai/unit_services.h"
#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/system/log.h"

namespace {

void RequestProjectile(AIViewComponent& unit, const char* type) {
    sys::Log() << "AI unit \"" << unit.Name() << "\": fires a " << type;
    MessageOf<MSG_LEVEL_CREATE_OBJECT> create(type);
    unit.SendMessage(&create, HANDLER_LEVEL_STATE);
}

// The sound paths here are loaded on first use, apart from the preloaded "./" ones.
void PlayShot(AIViewComponent& unit, const char* path, float volume) {
    AIViewProcess* const ai = unit.Process();
    UnitAudio* const audio = ai != nullptr ? ai->Audio() : nullptr;
    if (audio == nullptr || unit.owner == nullptr) {
        return;
    }
    if (SoundInstance* const instance = audio->PlayerInstance(*unit.owner, path)) {
        audio->Play(instance, volume, false);
    }
}

} // namespace

void FireUnitWeapon(bool* shootAnimPlayed, State* state, float* weaponTimer) {
    if (state == nullptr || state->m_machine == nullptr ||
        state->m_machine->GetOwner() == nullptr) {
        return;
    }
    AIViewComponent& unit = *state->m_machine->GetOwner();
    if (unit.In(TypeFamily::kGroundTank)) {
        if (*weaponTimer > 1.75f && !*shootAnimPlayed) {
            *shootAnimPlayed = true;
            AIViewProcess* const ai = unit.Process();
            if (ai != nullptr && ai->Look() != nullptr && unit.owner != nullptr &&
                ai->Look()->HasGraphic(*unit.owner)) {
                ai->Look()->PlayAnimation(*unit.owner, "Shoot");
            }
        } else if (*weaponTimer > 2.0f) {
            *shootAnimPlayed = false;
            RequestProjectile(unit, object_type::kRocket);
            PlayShot(unit, asset_path::kTankShotSoundUnprefixed, 0.5f);
            *weaponTimer = 0.0f;
        }
    } else if (unit.Is(ObjectTypeId::kAIFlyHelicopter)) {
        if (*weaponTimer > 2.5f) {
            RequestProjectile(unit, object_type::kRocket);
            PlayShot(unit, asset_path::kHelicopterShotSoundUnprefixed, 0.25f);
            *weaponTimer = 0.0f;
        }
    } else if (unit.Is(ObjectTypeId::kAIGroundTruck)) {
        RequestProjectile(unit, object_type::kRocket);
    } else if (unit.Is(ObjectTypeId::kAIGroundJeep)) {
        RequestProjectile(unit, object_type::kBullet);
        PlayShot(unit, asset_path::kMinigunSound, 0.25f);
    }
}
