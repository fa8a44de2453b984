#pragma once

#include <QObject>

#include <memory>

namespace kestrovale {

class AppEngine;
class LocalScreens;
class StandingTicks;

namespace l10n {
class AppLocalizations;
}

/// The screens of this computer, which the main window's shell owns while
/// the desktop windows service is registered: its displays and separate
/// window as show targets (`LocalScreens`), the current read's strip kept
/// open while the show choice of "this-computer" says so (`StripHere`, over
/// the given `StandingTicks`) and the strip of a cast to this computer
/// (`CastStrip`, with a registered hub). Made in that order; `dispose`
/// undoes them in the reverse order, and the destructor disposes.
class ThisComputerScreens final : public QObject
{
    Q_OBJECT

public:
    /// Null without a registered `DesktopWindows`. The screens without a
    /// name of their own are named in the language of `words`. `ticks`: the
    /// show choices they follow; the registered ones, else their own over
    /// the preferences, when not given.
    static std::unique_ptr<ThisComputerScreens> make(AppEngine &engine, const l10n::AppLocalizations &words,
                                                     std::shared_ptr<StandingTicks> ticks = nullptr);
    ~ThisComputerScreens() override;

    /// Shared with the show that lists them; disposed with these screens.
    const std::shared_ptr<LocalScreens> &localScreens() const;
    /// The show choices they follow, which the show then shares.
    const std::shared_ptr<StandingTicks> &ticks() const;

    /// Stops the cast strip, the strip and the screens; nothing of them
    /// moves afterwards.
    void dispose();

    struct Parts;

private:
    explicit ThisComputerScreens(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> d;
};

} // namespace kestrovale
