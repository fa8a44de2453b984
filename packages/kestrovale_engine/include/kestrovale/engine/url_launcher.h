#pragma once

#include <QUrl>

namespace kestrovale {

/// Opens web and mail addresses in the user's own applications.
class UrlLauncher
{
public:
    virtual ~UrlLauncher();

    /// Whether `launch` would hand the address on.
    virtual bool canLaunch(const QUrl &url) const = 0;
    /// False when the address was refused or nothing could open it.
    virtual bool launch(const QUrl &url) = 0;
};

} // namespace kestrovale
