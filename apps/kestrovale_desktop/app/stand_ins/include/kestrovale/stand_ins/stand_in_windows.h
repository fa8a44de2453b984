#pragma once

#include <QtGlobal>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

/// Brings a lost cast back to the main window; casts cannot arrive yet,
/// so there is never one to bring back.
class StandInLostLeaderRelay
{
public:
    static constexpr QStringView serviceKey = u"LostLeaderRelay";

    struct Inputs {
        std::function<std::optional<QDateTime>()> lostCastDeadline;
        std::function<std::optional<QString>()> castSourceName;
        std::function<QStringList()> displayWindowIds;
    };

    explicit StandInLostLeaderRelay(Inputs inputs) : m_inputs(std::move(inputs)) {}

private:
    Inputs m_inputs;
};

} // namespace kestrovale
