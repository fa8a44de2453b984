#pragma once

#include "sharing_box.h"

#include "kestrovale/session/host_session.h"

namespace kestrovale {

/// A member of the hosted session: its role's icon, its name on one line
/// (a generic label when it gave none), its role in a pill and a green dot.
class SharingMemberRow : public SharingBox
{
public:
    static constexpr QRgb onlineGreen = 0xFF30D158;

    SharingMemberRow(const HostMember &member, QWidget *parent);

    /// The name as the row shows it.
    const QString &shownName() const { return m_shownName; }

private:
    QString m_shownName;
};

} // namespace kestrovale
