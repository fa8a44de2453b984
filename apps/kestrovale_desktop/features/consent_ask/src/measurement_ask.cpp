/*
 * Shows the measurement question as a modal card and ends when that card is gone. A button closes
 * the route with a bool, the result callback stores it in the measurement object and completes a
 * one-shot, and the coroutine wakes on that.
 */
#include "kestrovale/consent_ask/measurement_ask.h"

#include "policy_opener.h"

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/consent_ask/measurement_ask_card.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QUrl> measurementPolicyUri()
{
    return privacyPageSection(u"usage-data"_s);
}

QCoro::Task<void> showMeasurementAsk(QWidget *context, std::shared_ptr<DesktopMeasurement> measurement)
{
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context](const DeskModalRoute<bool> &route) {
            QWidget *host = deskModalHost(context);
            auto *content = new MeasurementAskCard([route](bool measuring) { route.close(measuring); },
                                                   policyOpener(context, measurementPolicyUri()), host);
            return new DeskModalCard(content, MeasurementAskCard::cardWidth, MeasurementAskCard::cardHeight,
                                     host);
        },
        [measurement, closed](std::optional<bool> measuring) {
            // No value means no answer, and nothing is written; false is written like true.
            if (measuring && measurement)
                measurement->setMeasuring(*measuring);
            closed->complete(true);
        },
        DeskModalOptions{.barrierDismissible = false});
    // Ends the wait when the overlay is destroyed without giving a result; the coroutine would
    // otherwise never resume.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(false); });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
