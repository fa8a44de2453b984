#pragma once

#include "kestrovale/session/host_session.h"

#include <QList>
#include <QStringList>

namespace kestrovale {

/// How many distinct screens show a read: the hosted display members (by
/// device id, or by transport peer id when the device id is empty) and the
/// devices the read is presented on, each counted once.
int liveScreenCount(const QList<HostMember> &members, const QStringList &presentTargets);

} // namespace kestrovale
