/*
 * Brings the main window up where it was left, then records where it goes.
 * restoreMainWindowPlacement reads the stored placement and fits it to the present displays,
 * MainWindowOptions::from turns the outcome into a size and a choice about centring, and
 * runMainWindowSequence applies both before it shows the window. Errors thrown before the show are
 * noted as diagnostics and passed over, so the window still appears.
 */
#include "kestrovale/root/main_window_start.h"

#include "kestrovale/engine/display_list.h"
#include "kestrovale/engine/error_hooks.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/shell/window_placement_recorder.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QList<QRectF> workAreasOf(AppEngine &engine)
{
    DisplayList *list = engine.plugins().displayList;
    if (!list)
        return desktopDisplayRects();
    QList<QRectF> areas;
    for (const DisplayInfo &display : list->displays()) {
        const QRectF visible = display.visible;
        // A display that reports an empty visible area counts with its full size: an empty area at
        // 0,0 on a 1920 by 1080 frame gives 1920 by 1080 at 0,0.
        areas.append(QRectF(visible.topLeft(), visible.isEmpty() ? display.frame.size() : visible.size()));
    }
    return areas;
}

// The recorder lives as long as the engine: it belongs to the engine object.
class RecorderHolder final : public QObject
{
public:
    RecorderHolder(AppEngine &engine, WindowManagement *window)
        : QObject(&engine), recorder(engine.preferences(), window, engine.sharedTimers())
    {
    }
    WindowPlacementRecorder recorder;
};

} // namespace

RestoredPlacement restoreMainWindowPlacement(AppEngine &engine)
{
    RestoredPlacement restored;
    try {
        restored.placement = WindowPlacement::decode(
            engine.preferences().getText(WindowPlacement::preferenceKey.toString()));
        restored.bounds = restoredBounds(restored.placement, workAreasOf(engine));
    } catch (...) {
        // Only the bounds are dropped. A placement decoded before the failure stays, so the window
        // can still come up maximized.
        restored.bounds.reset();
        engine.diagnostic(u"window placement not restored: "_s + describeCurrentException());
    }
    return restored;
}

MainWindowOptions MainWindowOptions::from(const std::optional<QRectF> &restored)
{
    MainWindowOptions options;
    // Restored bounds bring their own position, which centring would overwrite.
    if (restored) {
        options.size = restored->size();
        options.center = false;
    }
    return options;
}

QCoro::Task<void> runMainWindowSequence(AppEngine &engine, MainWindowOptions options,
                                        RestoredPlacement restored)
{
    WindowManagement *window = engine.plugins().windowManager;
    if (!window)
        co_return;
    try {
        window->setTitleBarHidden(options.titleBarHidden);
        window->setFullScreen(false);
        window->restore();
        // setBounds takes a whole rectangle, so the present corner is passed back in to change the
        // size alone.
        const QPointF corner = window->bounds().value_or(QRectF()).topLeft();
        window->setBounds(QRectF(corner, options.size));
        if (options.center)
            window->center();
        window->setMinimumSize(options.minimumSize);
        window->setTitle(options.title);
    } catch (...) {
        engine.diagnostic(u"window setup failed, showing anyway: "_s + describeCurrentException());
    }
    // Has its own try block, so the old bounds are still attempted when the setup above has
    // failed.
    if (restored.bounds) {
        try {
            window->setBounds(*restored.bounds);
        } catch (...) {
            engine.diagnostic(u"window bounds not restored: "_s + describeCurrentException());
        }
    }
    window->show();
    if (restored.placement && restored.placement->maximized)
        window->maximize();
    window->focus();
    // The recorder starts last, after the moves and resizes that the start itself makes.
    auto *holder = new RecorderHolder(engine, window);
    holder->recorder.start();
    co_return;
}

} // namespace kestrovale
