/*
 * Looks up a report's tags by name and decides whether two reports show the same failure, by
 * fingerprint and three tags.
 */
#include "kestrovale/crash/report_in_hand.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QString> ReportInHand::tag(QStringView name) const
{
    for (const auto &[key, value] : tags) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

bool ReportInHand::isSameFailureAs(const ReportInHand &other) const
{
    if (fingerprint != other.fingerprint)
        return false;
    // A tag missing on both sides counts as equal; missing on one side, it differs.
    for (const QStringView name : {u"surface", u"cause", u"model_on_device"}) {
        if (tag(name) != other.tag(name))
            return false;
    }
    return true;
}

} // namespace kestrovale
