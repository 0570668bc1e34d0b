/*
 * Spawns the units the AI assigns to this point, each as its own level request. Update paces those
 * requests with a randomized timer, holds them while the point is too near or in front of the
 * player, and hands the whole assignment back to the game logic when the player is far off. The
 * level's MSG_LEVEL_OBJECT_CREATED reply comes through HandleMessage to Place, which moves the new
 * object onto the point and turns it.
 */
#include "city/spawn_point_component.h"

#include <cmath>
#include <utility>

#include "content/object_types.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/process.h"
#include "core/stream_map.h"
#include "game/remove_count.h"
#include "platform/system/crt_rand.h"

namespace {

constexpr f32 kQuarterTurn = 1.5707963f;

// The spawn point's orientation turned about its up axis by angle.
Quaternion Turned(const Quaternion& orientation, f32 angle) {
    // Half-angle quaternion about y; for angle = 2 quarter turns, sin ≈ 1 and cos ≈ 0, a half
    // turn.
    const Quaternion turn{0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)};
    return Math::QuaternionMultiply(turn, orientation);
}

} // namespace

SpawnPointComponent::SpawnPointComponent(const std::string& objectType, StreamMap* parameters)
    : DefinitionComponent(objectType) {
    ReadParameters(parameters);
}

void SpawnPointComponent::ReadParameters(StreamMap* parameters) {
    if (parameters == nullptr) {
        return;
    }
    // The && chain stops at the first failed read, so that field and every later one keep their
    // defaults.
    parameters->ReadString(m_typeName) && parameters->ReadFloat(m_interval) &&
        parameters->ReadInt(m_pending) && parameters->ReadFloat(m_minDistance) &&
        parameters->ReadFloat(m_extra);
}

void SpawnPointComponent::Initialize() {
    // A process that is no SpawnPointHost leaves the player null, and Update then never spawns or
    // gives back.
    const auto* host = dynamic_cast<const SpawnPointHost*>(process);
    m_player = host != nullptr ? host->SpawnPlayer() : nullptr;
}

void SpawnPointComponent::Update(float dt) {
    // The first update only initializes; the timer starts advancing on the next frame.
    if (m_needsInit) {
        Initialize();
        m_needsInit = false;
        return;
    }
    // The timer runs even without a player, so a point may spawn at once when one appears.
    m_timer += dt;
    if (m_player == nullptr || owner == nullptr) {
        return;
    }
    const Vector toPlayer = m_player->position - owner->position;
    m_distanceSq = toPlayer.LengthSquared();

    const bool beyondTheirLives = m_liveWithin > 0.0f && m_distanceSq > m_liveWithin * m_liveWithin;
    // Transports are never given back; any other count returns whole to the game logic and pending
    // drops to 0.
    if ((m_distanceSq > kGiveBackDistanceSq || beyondTheirLives) && m_pending > 0 &&
        m_typeName != object_type::kAIFlyTransport) {
        MessageOf<MSG_REMOVE_COUNT, RemoveCount> giveBack(RemoveCount{m_typeName, m_pending});
        Send(&giveBack, HANDLER_GAME_LOGIC_PROCESS);
        m_pending = 0;
    }

    if (m_timer <= m_interval || m_pending <= 0 || m_distanceSq <= m_minDistance * m_minDistance) {
        return;
    }
    // The player's back faces the point unless the point lies in front of the player.
    const Vector direction = toPlayer.LengthSquared() > 0.0f ? toPlayer.GetNormalized() : toPlayer;
    const Vector backward = -Quaternion::GetDirection(m_player->orientation);
    if (direction.Dot(backward) >= kSightCosine) {
        return;
    }
    m_pending -= 1;
    // The next spawn waits interval plus 0 to 7.99 seconds; a = 3, b = 45 sets the timer to -3.45.
    const i32 a = crt::Rand() % 8;
    const i32 b = crt::Rand() % 100;
    m_timer = -(static_cast<f32>(a) + static_cast<f32>(b) / 100.0f);
    MessageOf<MSG_LEVEL_CREATE_OBJECT> create(m_typeName);
    Send(&create, HANDLER_LEVEL_STATE);
}

void SpawnPointComponent::HandleMessage(BaseMessage* msg, u32) {
    if (msg->type != MSG_LEVEL_OBJECT_CREATED) {
        return;
    }
    if (GameObject* const* object = PayloadFor<MSG_LEVEL_OBJECT_CREATED>(*msg)) {
        if (*object != nullptr) {
            Place(*object);
        }
    }
}

void SpawnPointComponent::Place(GameObject* object) const {
    if (owner == nullptr) {
        return;
    }
    object->SetPosition(owner->position);
    const ObjectKind kind(object->name);
    if (kind.In(TypeFamily::kGroundCitizen) || kind.Is(ObjectTypeId::kAIGroundCarGame)) {
        // Backward, forward, right or left of the point, three chances in twelve each.
        // In quarter turns; a negative turn about +y faces the point's right.
        static constexpr f32 kTurns[12] = {2.0f, 0.0f,  -1.0f, 1.0f, 0.0f, 2.0f,
                                           0.0f, -1.0f, 1.0f,  2.0f, 1.0f, -1.0f};
        // Each of the four facings holds three of the twelve slots; r = 2 gives -1, a quarter turn
        // to the point's right.
        const i32 r = crt::Rand() % 12;
        object->SetOrientation(Turned(owner->orientation, kTurns[r] * kQuarterTurn));
    } else {
        object->SetOrientation(owner->orientation);
    }
    // Set before NotifyComponents so the components see the new orientation.
    object->orientationChanged = true;
    if (kind.Is(ObjectTypeId::kAIFlyMediumUFO)) {
        object->SetScale(Vector(0.6f, 0.6f, 0.6f));
    }
    object->NotifyComponents();
}

void SpawnPointComponent::Send(BaseMessage* msg, u32 toId) const {
    if (owner != nullptr) {
        owner->router.SendMessage(msg, toId, owner->id);
    }
}
