#pragma once
// How the parts of the UI process talk to the rest of the game: through the process's own
// router, with its id as the sender, at once. Sends are synchronous, so an answer the
// receiver sends back has reached the process before Send returns.
#include "core/message.h"
#include "core/message_handler.h"
#include "core/types.h"

class UIMessenger {
  public:
    explicit UIMessenger(MessageHandler& sender) : m_sender(sender) {}

    void Send(u32 type, u32 to) const {
        BaseMessage msg(type);
        m_sender.SendMessage(&msg, to);
    }
    template <class T> void Send(u32 type, const T& value, u32 to) const {
        Message<T> msg(type, value);
        m_sender.SendMessage(&msg, to);
    }
    // The renderer's exposure, which the menus raise behind a page and restore after it.
    void SetExposure(f32 exposure) const;

  private:
    MessageHandler& m_sender;
};
