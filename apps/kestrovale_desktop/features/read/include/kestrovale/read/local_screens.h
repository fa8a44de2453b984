#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/platform/desktop_windows.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class PrompterSession;

/// This computer's screens as show targets: "this-computer:display:" and a
/// display id is a full-screen display window on that display,
/// "this-computer:window" a display window as an ordinary window.
namespace LocalScreenIds {
inline constexpr QStringView displayPrefix = u"this-computer:display:";
inline constexpr QStringView window = u"this-computer:window";
} // namespace LocalScreenIds

/// The id starts with "this-computer:".
bool isLocalScreenId(const QString &id);
/// The display of a display screen's id; none for any other id.
std::optional<QString> displayOfLocalScreen(const QString &id);

enum class LocalScreenState {
    opening,
    showing,
    /// Open, but not filling its display, or on the display of the main window.
    notFullScreen,
    /// No window could be opened; no retry happens by itself.
    failed,
    /// Closed on this computer; set by the show model, never by `LocalScreens`.
    closedHere,
};

/// A row of the show list.
struct LocalScreen {
    QString id;
    QString name;
    /// None for the separate window's row.
    std::optional<QString> displayId;
    /// The display is connected now.
    bool present = false;
    friend bool operator==(const LocalScreen &, const LocalScreen &) = default;
};

/// Keeps the display windows of this computer in step with the screens a
/// read should be shown on: opens, watches and closes them, follows displays
/// that come and go, and remembers up to 32 display names (oldest first,
/// under "desk.show.displays") so that absent displays can still be listed.
///
/// Reconcile passes run one at a time in the order asked for (`show`,
/// `stop`, `refresh`, `reopen`, the host's display changes and windows that
/// close); each returned task ends after its pass. A window closed by hand
/// while its display is still there drops the screen from the wanted list
/// and is told on `closedHere`; a window that went with its display stays
/// wanted and reopens when the display returns.
class LocalScreens final : public Observable
{
    Q_OBJECT

public:
    /// How the screens without a name of their own are called.
    struct Names {
        QString unnamedDisplay;
        QString separateWindow;
    };

    LocalScreens(AppEngine &engine, DesktopWindows &windows, Names names);
    ~LocalScreens() override;

    /// The wanted screens become the local screen ids among `targets`, in
    /// their order; a pass runs only when the read or that list changed.
    QCoro::Task<void> show(std::shared_ptr<PrompterSession> read, QStringList targets);
    /// No read and nothing wanted: every window closes.
    QCoro::Task<void> stop();
    /// Lists the displays again, then runs a pass.
    QCoro::Task<void> refresh();
    /// Forgets a failed (or closed here) screen so that it opens again while wanted.
    QCoro::Task<void> reopen(const QString &screenId);

    /// The wanted ids while `read` is the one shown and has not ended.
    QStringList wantedFor(const PrompterSession *read) const;
    bool showsFor(const PrompterSession *read) const { return !wantedFor(read).isEmpty(); }
    /// `read` is the one shown and one of its screens' windows is open.
    bool holdsWindowFor(const PrompterSession *read) const;
    std::optional<LocalScreenState> stateOf(const QString &screenId) const;
    /// The screen whose window that is, or none.
    std::optional<QString> rowOfWindow(const QString &windowId) const;
    /// The current displays (a display of the main window only when
    /// ticked), then the ticked absent ones, sorted by name; the separate
    /// window's row always last. Only that row while the displays are unknown.
    QList<LocalScreen> screens(const std::function<bool(const QString &screenId)> &isTicked) const;
    /// The separate window, every remembered and every current display.
    QSet<QString> knownIds() const;
    /// The remembered names, oldest first.
    QList<std::pair<QString, QString>> rememberedNames() const;

    /// Stops every pass at its next step and listens to nothing more.
    void dispose();

    /// The names given to displays, in the order of their bounds (left, then
    /// top, then id): a name shared by several gets " (1)", " (2)", ...
    static QList<std::pair<QString, QString>> namesOf(const QList<DesktopDisplay> &displays,
                                                      const QString &unnamedDisplay);

Q_SIGNALS:
    /// A wanted screen's window closed from outside while its display was there.
    void closedHere(const QString &screenId);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
