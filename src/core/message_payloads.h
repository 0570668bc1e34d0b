#pragma once
// The payload type each message id carries, as core/message_type_list.h declares it beside
// the id, and messages typed by it: a sender that builds MessageOf<id> with a value of
// another type, or a reader that takes PayloadFor<id> as another type, does not compile.
//
//     MessageOf<MSG_GRAPHICS_FADE_IN> fade(2.0f);
//     if (const float* seconds = PayloadFor<MSG_GRAPHICS_FADE_IN>(*msg)) { ... }
//
// An id that carries one of a few types (OneOf) names the one meant, which must be among them:
//
//     MessageOf<MSG_BULLET_VALID, bool> reply(flies);
//     GameObject* asked = ValueFor<MSG_BULLET_VALID, GameObject*>(*msg, nullptr);
//
// What arrives is still checked at run time (scripts build messages by id with whatever
// value they were given): PayloadFor gives null for a payload of another type, ValueFor
// converts a number of another arithmetic type as BaseMessage::ValueOr does.
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/message.h"
#include "core/types.h"

// The list names these by type only; whoever builds or reads such a message includes the
// type's own header.
class BuildingComponent;
class BuildingIndex;
class Component;
class GameObject;
class GraphicComponent;
class GraphicsAnimationMap;
class ParticleSystemCPU;
class SoundInstance;
class StreamMap;
class TextGraphic;
class Vector;
struct Collision;
struct ComponentIndex;
struct ComponentType;
struct ConsoleCmd;
struct InputState;
struct KeyBindings;
struct LaserBeamInfo;
struct ParticleSystemInfo;
struct PhysicsInfo;
struct PieceBody;
struct PlayerInfo;
struct RadialForce;
struct RemoveCount;
struct SpawnStruct;
struct TextGraphicStruct;
template <class T> class Quadtree;
namespace window {
class Window;
}

// The id is sent as a bare BaseMessage.
struct NoPayload {};
// The id's senders attach no one type; read it with ValueOr/Payload.
struct AnyPayload {};
// The id carries one of these types (NoPayload among them for a bare form).
template <class... T> struct OneOf {};

template <u32 Id> struct MessagePayload;

#define MESSAGE_TYPE(name, ...)                                                                    \
    template <> struct MessagePayload<name> { using type = __VA_ARGS__; };
#include "core/message_type_list.h"
#undef MESSAGE_TYPE

template <u32 Id> using PayloadOf = typename MessagePayload<Id>::type;

template <u32 Id> inline constexpr bool kPayloadFixed = !std::is_same_v<PayloadOf<Id>, AnyPayload>;

template <class Declared, class T> struct PayloadAllowed : std::is_same<Declared, T> {};
template <class... Ts, class T>
struct PayloadAllowed<OneOf<Ts...>, T> : std::bool_constant<(std::is_same_v<Ts, T> || ...)> {};

// Whether the id may carry a payload of type T (NoPayload: sent bare).
template <u32 Id, class T>
inline constexpr bool kCarries = kPayloadFixed<Id>&& PayloadAllowed<PayloadOf<Id>, T>::value;

// A message of the id with the payload type the list gives it. A value of another type is
// refused at compile time, a number of another arithmetic type too (no silent float from a
// double or bool from an int); a pointer to a derived class is stored as the declared base.
template <u32 Id, class P = PayloadOf<Id>> class MessageOf : public Message<P> {
    static_assert(kPayloadFixed<Id>,
                  "this message id has no one payload type: build a Message<T> and read it with "
                  "ValueOr/Payload");
    static_assert(kCarries<Id, P>, "this message id does not carry that payload type (an id "
                                   "that carries one of a few names the one it sends)");

  public:
    explicit MessageOf(const P& value) : Message<P>(Id, value) {}
    template <class V>
    requires(std::is_arithmetic_v<std::remove_cvref_t<V>> &&
             !std::is_same_v<std::remove_cvref_t<V>, P>) explicit MessageOf(V&&) = delete;
};

template <u32 Id> class MessageOf<Id, NoPayload> : public BaseMessage {
    static_assert(kCarries<Id, NoPayload>, "this message id is not sent bare");

  public:
    MessageOf() : BaseMessage(Id) {}
};

// The payload when the message carries the id's declared type (or the named one of an id
// that carries one of a few), else null.
template <u32 Id, class T = PayloadOf<Id>> const T* PayloadFor(const BaseMessage& message) {
    static_assert(kPayloadFixed<Id> && !std::is_same_v<T, NoPayload>,
                  "this message id has no one payload type to read");
    static_assert(kCarries<Id, T>, "this message id does not carry that payload type");
    return message.Payload<T>();
}

// The payload as the id's declared type (or the named one), converted from another
// arithmetic type as ValueOr does; fallback for anything else.
template <u32 Id, class T = PayloadOf<Id>>
T ValueFor(const BaseMessage& message, const std::type_identity_t<T>& fallback) {
    static_assert(kPayloadFixed<Id> && !std::is_same_v<T, NoPayload>,
                  "this message id has no one payload type to read");
    static_assert(kCarries<Id, T>, "this message id does not carry that payload type");
    return message.ValueOr<T>(fallback);
}
