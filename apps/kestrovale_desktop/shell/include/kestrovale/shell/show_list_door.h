#pragma once

#include "kestrovale/domain/script.h"

#include <QStringView>

#include <functional>

namespace kestrovale {

/// How the prompter reaches the show list, which only the studio's page
/// can open: while the page lives it binds its opener here, and a screen
/// that wants another display for a read asks the door first. One per main
/// engine, registered at start-up.
class ShowListDoor final
{
public:
    static constexpr QStringView serviceKey = u"ShowListDoor";

    using Opener = std::function<void(const Script &script)>;
    /// Names one binding, for its own unbinding.
    using Binding = quint64;

    /// Takes the place of any opener bound before.
    Binding bind(Opener opener);
    /// Clears the opener only while it is still the one of `binding`.
    void unbind(Binding binding);
    bool isBound() const { return bool(m_opener); }

    /// Opens the show list for `script` and says true; false without a
    /// page to open it (the caller then opens a display window itself).
    bool open(const Script &script) const;

private:
    Opener m_opener;
    Binding m_binding = 0;
};

} // namespace kestrovale
