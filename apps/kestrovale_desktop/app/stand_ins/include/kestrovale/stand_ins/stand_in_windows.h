#pragma once

#include "kestrovale/platform/desktop_windows.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

/// The start items of a secondary window that carry the main window's
/// look: "locale=" only with a chosen interface language, "dark=" (1 or 0)
/// and "accent=" (32-bit ARGB as a decimal, 4294915935 for 0xFFFF375F).
QStringList encodeWindowTheme(quint32 accentArgb, bool dark, const std::optional<QString> &localeCode);

/// The main engine's secondary windows. Display windows and the overlay
/// strip are not offered yet: every request is refused and no window is
/// ever open, but the service is there, so the main engine counts as the
/// one that could show the strip.
class StandInNativeDesktopWindows final : public DesktopWindows
{
    Q_OBJECT

public:
    explicit StandInNativeDesktopWindows(std::function<QStringList()> themeArguments)
        : m_themeArguments(std::move(themeArguments))
    {
    }

    bool isOpen(const QString &id) const override
    {
        Q_UNUSED(id);
        return false;
    }
    QCoro::Task<void> openWindow(QStringList arguments, WindowConfig config, QString id,
                                 QString kind) override;
    QCoro::Task<void> closeWindow(QString id) override;

    /// The items a window would be started with after its own.
    QStringList themeArguments() const { return m_themeArguments ? m_themeArguments() : QStringList{}; }

private:
    std::function<QStringList()> m_themeArguments;
};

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
