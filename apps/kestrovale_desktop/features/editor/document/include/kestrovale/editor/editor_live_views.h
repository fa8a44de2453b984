#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace kestrovale {

/// The views of the live read that the editor screen lays out but does not
/// build: the reading dock under the plain layout and the parts of the
/// editing station. The host builds them over its own live reading signal
/// and show model, so the screen needs neither. Each factory returns a new
/// widget owned by `parent`; the screen builds them again when it lays
/// itself out again, so a view must not be kept by the host.
class EditorLiveViews
{
public:
    virtual ~EditorLiveViews() = default;

    /// The reading dock, shown under the plain layout.
    virtual QWidget *readingDock(QWidget *parent) = 0;

    /// The host has the station's parts; without them no station is shown,
    /// and the factories below are never called.
    virtual bool offersStation() const = 0;
    /// The station's top bar; `wide` is its wide form, `onBlocks` opens the
    /// blocks sheet (its narrow form's button).
    virtual QWidget *stationTopBar(QWidget *parent, bool wide, std::function<void()> onBlocks) = 0;
    /// The cockpit voice notice under the top bar.
    virtual QWidget *voiceNotice(QWidget *parent) = 0;
    /// The block rail of the wide form over the text the editor shows;
    /// `onPick` takes a block's 1-based number.
    virtual QWidget *blockRail(QWidget *parent, std::function<QString()> shownText,
                               std::function<void(int block)> onPick)
        = 0;
    /// The undo chip over the editor pane.
    virtual QWidget *undoChip(QWidget *parent) = 0;
    /// The devices pane of the wide form.
    virtual QWidget *devicesPane(QWidget *parent) = 0;
    /// The transport along the bottom; `onEnd` is its end button.
    virtual QWidget *transport(QWidget *parent, std::function<void()> onEnd) = 0;
    /// Opens the blocks sheet over `context`; `onPick` as for the rail.
    virtual void showBlocks(QWidget *context, QString shownText, std::function<void(int block)> onPick) = 0;
    /// Whether the show may end: asks when other screens would go dark.
    virtual QCoro::Task<bool> confirmEnd(QWidget *context) = 0;
};

} // namespace kestrovale
