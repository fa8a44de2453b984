#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/mdns_discovery.h"

#include <QObject>

namespace kestrovale {

/// Where an advert or a browse stands. `refused` is the system's
/// local-network policy saying no; `failed` any other error.
enum class MdnsServiceState { stopped, starting, running, refused, failed };
constexpr auto enumNamesOf(MdnsServiceState)
{
    return enumNameList(u"MdnsServiceState", {u"stopped", u"starting", u"running", u"refused", u"failed"});
}

/// The system refused by policy: the platform error "-65570" (DNS-SD's
/// "not authorised").
bool isPolicyRefusal(const MdnsFailure &failure);

/// One observable state; `changed` tells each new value once.
class MdnsStateCell final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    MdnsServiceState value() const { return m_value; }
    void set(MdnsServiceState state);
    /// `refused` for a policy refusal, else `failed`.
    void fail(const MdnsFailure &failure);

Q_SIGNALS:
    void changed(kestrovale::MdnsServiceState state);

private:
    MdnsServiceState m_value = MdnsServiceState::stopped;
};

} // namespace kestrovale
