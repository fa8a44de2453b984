#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/update/desk_update_policy.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kestrovale {

struct DeskUpdateClientSettings {
    /// The update service (`RelayConfig::updateBase`); none: never asks.
    std::optional<QUrl> address;
    /// A shared client the app provides; a client of its own when null.
    QNetworkAccessManager *network = nullptr;
    /// Where the time limit runs; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
    /// Where "[update] no answer: " lines go; the debug log when not given.
    std::function<void(const QString &line)> diagnostics;
    /// The query value "p"; this build's platform when empty.
    QString platform;
};

/// Asks the update service for its policy on one build. Every failure (no
/// address, no connection, no answer within 6 s, a status other than 200,
/// a body that is not a JSON object) answers none.
class DeskUpdateClient
{
public:
    static constexpr std::chrono::seconds timeLimit{6};

    explicit DeskUpdateClient(DeskUpdateClientSettings settings = {});
    ~DeskUpdateClient();
    DeskUpdateClient(const DeskUpdateClient &) = delete;
    DeskUpdateClient &operator=(const DeskUpdateClient &) = delete;

    const std::optional<QUrl> &address() const;
    /// The address asked: the update address with the query "p", "b", "l", "s".
    QUrl requestUrl(qint64 build, const QString &channelWire, const QString &language) const;

    QCoro::Task<std::optional<DeskUpdatePolicy>> check(qint64 build, QString channelWire, QString language);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
