#pragma once

#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class ShowList;

/// The devices list: a header with the title and a close button over the
/// show list, which offers Stop while a show runs and scrolls when the card
/// reaches its height, at most 86 % of the window's. It closes itself when
/// the show leaves idle, so that pressing "Start showing" ends with the card
/// gone; a card opened while a show runs stays open to stop it, and one
/// under another modal stays until it is on top at a start.
class DevicesListCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double width = 440;
    /// The share of the window's height the card may take.
    static constexpr double heightShare = 0.86;

    /// `host`: the window the card lies over, whose height bounds it.
    /// `close` closes the card and says whether it did: a card under
    /// another modal stays when the show starts, and goes on listening.
    DevicesListCard(DesktopShowModel *model, DesktopDevicesStrings strings, QString displaysTitle,
                    std::function<bool()> close, QWidget *host);
    ~DevicesListCard() override;

    ShowList *list() const { return m_list; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    /// The card asks for its height by `sizeHint`, bounded by the window.
    bool hasHeightForWidth() const override { return false; }

private:
    void followPhase();

    QPointer<QWidget> m_host;
    QPointer<DesktopShowModel> m_model;
    std::function<bool()> m_close;
    ShowList *m_list;
    bool m_wasIdle;
    ScopedConnection m_listening;
};

/// Shows the devices list of `model` in a desk modal over the window of
/// `context`; completes when it closes: by its close button, a press beside
/// it, Escape, the show leaving idle, or its window going. A known-devices
/// store registered with the engine starts reading first, and the rows fill
/// in as it ends.
QCoro::Task<void> showDevicesList(QWidget *context, QString displaysTitle, DesktopShowModel *model,
                                  DesktopDevicesStrings strings);

/// The object names of the card, its title and its close button.
inline constexpr QStringView devicesListKey = u"devices-list";
inline constexpr QStringView devicesListTitleKey = u"devices-list-title";
inline constexpr QStringView devicesListCloseKey = u"devices-list-close";

} // namespace kestrovale
