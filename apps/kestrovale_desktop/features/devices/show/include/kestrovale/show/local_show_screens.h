#pragma once

#include "kestrovale/devices/show_ports.h"

namespace kestrovale {

class LocalScreens;

/// This computer's displays and separate window as a show's targets, over
/// the engine's local screens; reads are the prompter's (`PrompterShowRead`),
/// any other read is none. Tells `changed` and `closedHere` as they do.
class LocalShowScreens final : public ShowScreens
{
    Q_OBJECT

public:
    explicit LocalShowScreens(LocalScreens &screens, QObject *parent = nullptr);
    ~LocalShowScreens() override;

    QList<ShowScreen> screens(const std::function<bool(const QString &screenId)> &isTicked) const override;
    std::optional<ShowScreenState> stateOf(const QString &screenId) const override;
    QSet<QString> knownIds() const override;
    QStringList wantedFor(const ShowRead *read) const override;
    bool holdsWindowFor(const ShowRead *read) const override;
    QCoro::Task<void> show(std::shared_ptr<ShowRead> read, QStringList screenIds) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> refresh() override;
    QCoro::Task<void> reopen(QString screenId) override;

private:
    LocalScreens &m_screens;
};

} // namespace kestrovale
