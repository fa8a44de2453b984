#pragma once

#include "kestrovale/display_windows/cast_screen.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class DesktopConnectivity;
class MainWindowRead;
class ReadingGrid;
class ScriptRepository;
class ScriptStream;
class WindowManagement;

struct ReadingModeHomeInputs {
    ScriptRepository *repository = nullptr;
    /// The hub a read started here is shown with; may be null.
    DesktopConnectivity *hub = nullptr;
    /// Back to the studio: the shells set the shell mode.
    std::function<void()> toStudio;
    /// The main window's management, for the title bar; may be null.
    WindowManagement *windowManager = nullptr;
    /// With a hub, a cast that arrives shows over the home as it does over
    /// the studio.
    CastScreenSettings castScreen;
};

/// Reading mode's whole window: a title bar with the way back to the
/// studio, and every text on this computer as a grid of tiles; a tap reads
/// the text over this very page.
class ReadingModeHome final : public QWidget
{
    Q_OBJECT

public:
    /// `engine` is the main window's; the read shown over the page is its
    /// `MainWindowRead`.
    ReadingModeHome(AppEngine &engine, ReadingModeHomeInputs inputs, QWidget *parent = nullptr);
    ~ReadingModeHome() override;

    ReadingGrid *grid() const { return m_grid; }
    /// The cast screen's host around the home; null without a hub.
    CastScreenHost *castScreenHost() const { return m_castHost; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followRead();

    ReadingModeHomeInputs m_inputs;
    QPointer<MainWindowRead> m_read;
    QWidget *m_topBar = nullptr;
    ReadingGrid *m_grid = nullptr;
    CastScreenHost *m_castHost = nullptr;
    std::unique_ptr<ScriptStream> m_scripts;
    ScopedConnection m_readWatch;
    ScopedConnection m_fullScreenWatch;
};

/// Reads the script over the main window from `page`, shown with `hub`.
QCoro::Task<void> readInMainWindow(QPointer<QWidget> page, Script script, DesktopConnectivity *hub);

} // namespace kestrovale
