#pragma once

#include "kestrovale/session/member_session.h"

#include <QList>
#include <QObject>

#include <algorithm>
#include <variant>

namespace kestrovale::testing {

/// Every message of one kind a member session received since this was
/// made, in order.
template <typename T>
class Received
{
public:
    explicit Received(MemberSession &session)
    {
        QObject::connect(&session, &MemberSession::messageReceived, [this](const SessionMessage &message) {
            if (const auto *held = std::get_if<T>(&message))
                messages.append(*held);
        });
    }
    /// How many of them `keep` accepts.
    template <typename Keep>
    qsizetype count(Keep keep) const
    {
        return std::count_if(messages.cbegin(), messages.cend(), keep);
    }
    QList<T> messages;
};

} // namespace kestrovale::testing
