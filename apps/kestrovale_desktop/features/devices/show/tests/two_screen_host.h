/*
 * Answers the windows channel of a FakeHost as a desktop with two displays would, without opening
 * real windows. The constructor installs the answers, so an instance has to exist before code
 * under test asks for displays or opens a window. Opening records the display under the window's
 * id, and a later placement request reads it back from the same map.
 */
#pragma once

#include "kestrovale/engine/testing/fake_host.h"

#include <QHash>
#include <QRectF>
#include <QString>

namespace kestrovale::testing {

/// The windows host of the offscreen two-screen layout, faked: the main
/// window on eDP-1 ("Built-in"), HDMI-1 ("Studio") to its right; windows
/// open where they are asked to and fill their display.
class TwoScreenHost
{
public:
    static inline const QString channel = QStringLiteral("kestrovale/windows");

    explicit TwoScreenHost(FakeHost &host)
    {
        host.answer(channel, QStringLiteral("listDisplays"), [](const Value &) {
            // The second display starts at x = 1920, where the first one ends, so the two touch
            // without gap or overlap.
            return MethodResult::ok(Value(ValueList{
                display(QStringLiteral("eDP-1"), QStringLiteral("Built-in"), QRectF(0, 0, 1920, 1080), true),
                display(QStringLiteral("HDMI-1"), QStringLiteral("Studio"), QRectF(1920, 0, 2560, 1440),
                        false)}));
        });
        // This handler and the next capture this, so the object must stay in place for as long as
        // the host may be called.
        host.answer(channel, QStringLiteral("openWindow"), [this](const Value &request) {
            // Opening an id again replaces its display; a missing id or display is stored as an
            // empty string.
            placed.insert(request[u"id"].asText().value_or(QString()),
                          request[u"display"].asText().value_or(QString()));
            return MethodResult::ok(true);
        });
        host.answer(channel, QStringLiteral("windowPlacement"), [this](const Value &request) {
            // An id that was never opened gives an empty display name, not an error.
            const QString display = placed.value(request[u"id"].asText().value_or(QString()));
            // Position and size are fixed at 0, 0 and 100 by 100 whatever the display; tests can
            // rely on display and fills.
            return MethodResult::ok(Value::map({{QStringLiteral("display"), display},
                                                {QStringLiteral("x"), 0.0},
                                                {QStringLiteral("y"), 0.0},
                                                {QStringLiteral("width"), 100.0},
                                                {QStringLiteral("height"), 100.0},
                                                {QStringLiteral("fills"), true}}));
        });
        host.accept(channel, QStringLiteral("makeOrdinary"));
        // Closing is accepted but leaves placed alone, so the map tells where an id was last
        // opened, not whether it is still open.
        host.accept(channel, QStringLiteral("closeWindow"));
    }

    /// Window id to the display it was opened on.
    QHash<QString, QString> placed;

private:
    static Value display(const QString &id, const QString &name, QRectF bounds, bool main)
    {
        return Value::map({{QStringLiteral("id"), id},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("x"), bounds.x()},
                           {QStringLiteral("y"), bounds.y()},
                           {QStringLiteral("width"), bounds.width()},
                           {QStringLiteral("height"), bounds.height()},
                           {QStringLiteral("main"), main}});
    }
};

} // namespace kestrovale::testing
