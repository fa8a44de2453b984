#pragma once

#include "kestrovale/settings/license_registry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskModalOverlay;

/// The open-source licences: the app's name and version text, then every
/// entry, its packages' names over its text, in a scroll area, with a close
/// button. Its own page, since this platform's toolkit has none.
class LicensePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cardWidth = 640;
    static constexpr double cardHeight = 560;

    LicensePage(const QString &versionText, const QList<LicenseEntry> &entries, std::function<void()> close,
                QWidget *parent = nullptr);

    /// The card keeps its height whatever the texts: the list scrolls.
    bool hasHeightForWidth() const override { return false; }
};

/// Shows the licence page as a desk modal over `context`'s window, with
/// the entries of `registry` (none without one), read now.
DeskModalOverlay *showLicensePage(QWidget *context, const QString &versionText,
                                  const LicenseRegistry *registry);

} // namespace kestrovale
