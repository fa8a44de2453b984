#pragma once

#include "kestrovale/engine/display_list.h"
#include "kestrovale/engine/value.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>

class QWidget;

namespace kestrovale::host {

/// One screen as the host lists it; listed afresh on every question.
struct HostDisplay {
    /// The output's name ("eDP-1", "HDMI-1"), which stays while the display
    /// configuration does.
    QString id;
    QString name;
    bool builtIn = false;
    /// The whole screen and its work area, in physical pixels.
    QRect rectangle;
    QRect workArea;
    double scale = 1.0;
    QPointer<QScreen> screen;
};

/// "Maker Model" from what the screen reports, else the output's name.
QString displayNameFor(const QString &manufacturer, const QString &model, const QString &outputName);
/// A laptop's panel: the embedded DisplayPort, LVDS and DSI outputs.
bool isBuiltInOutput(const QString &outputName);

/// The screens in the window system's order.
QList<HostDisplay> enumerateDisplays();
/// The first display with that id, compared exactly.
std::optional<HostDisplay> displayWithId(const QString &id);
/// The display of a screen; none for a screen no longer listed.
std::optional<HostDisplay> displayOfScreen(const QScreen *screen);

/// The screen that holds most of the rectangle (logical pixels), else the
/// nearest one, else the primary one.
QScreen *screenNearest(const QRect &logical);
/// The screen nearest to a window, by its frame.
QScreen *screenNearest(const QWidget *window);

/// The map `listDisplays` answers for one display: "id", "name", "main",
/// "builtIn", then "x", "y", "width", "height" in its logical units.
Value displayMap(const HostDisplay &display, bool main);
/// The keys "x", "y", "width", "height" of a physical rectangle in the
/// logical units of a display of that scale.
void addLogicalRect(ValueMap &map, const QRect &physical, double scale);

/// The display list plug-in: every screen with the main flag following the
/// main window.
class HostDisplayList final : public DisplayList
{
    Q_OBJECT

public:
    explicit HostDisplayList(QWidget *mainWindow);
    ~HostDisplayList() override;

    QList<DisplayInfo> displays() const override;

private:
    void watch(QScreen *screen);

    QPointer<QWidget> m_mainWindow;
};

} // namespace kestrovale::host
