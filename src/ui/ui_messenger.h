#pragma once
// How the parts of the UI process talk to the rest of the game: through the process's own
// router, with its id as the sender, at once. Sends are synchronous, so an answer the
// receiver sends back has reached the process before Send returns.
#include <utility>

#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "core/types.h"

class UIMessenger {
  public:
    explicit UIMessenger(MessageHandler& sender) : m_sender(sender) {}

    // A bare message of the id (P names NoPayload for an id that carries one of a few).
    template <u32 Id, class P = PayloadOf<Id>> void Send(u32 to) const {
        MessageOf<Id, P> msg;
        m_sender.SendMessage(&msg, to);
    }
    // A message of the id with the value, of the type the id carries.
    template <u32 Id, class P = PayloadOf<Id>, class V> void Send(V&& value, u32 to) const {
        MessageOf<Id, P> msg(std::forward<V>(value));
        m_sender.SendMessage(&msg, to);
    }
    // A message already built, such as a setting's apply call makes.
    void SendMessage(BaseMessage& message, u32 to) const { m_sender.SendMessage(&message, to); }
    // The renderer's exposure, which the menus raise behind a page and restore after it.
    void SetExposure(f32 exposure) const;

  private:
    MessageHandler& m_sender;
};
