#pragma once

#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/device_row_tile.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QScrollArea;

namespace kestrovale {

/// The list of a show: this computer's row under the voice header, the
/// user's own devices, the other screens, this computer's displays, the row
/// that adds a device, the start-at-once switch while a script is presented,
/// and under them the button that starts or stops the show. The sections
/// scroll when the list is short; the button stays in view below them.
///
/// It keeps nothing of its own: every change of the model builds the whole
/// content again from what the model says. Showing it the first time, and
/// giving it another model, tells the model the list was opened, so newly
/// attached displays appear. The model must outlive the list, or be
/// replaced first; the list must be made under a desk palette.
class ShowList : public QWidget
{
    Q_OBJECT

public:
    /// `offersStop`: a live show offers its Stop button here.
    /// `displaysTitle`: the heading of this computer's displays.
    ShowList(bool offersStop, DesktopShowModel *model, DesktopDevicesStrings strings, QString displaysTitle,
             QWidget *parent);
    ~ShowList() override;

    DesktopShowModel *model() const { return m_model; }
    /// Another model; a new one, once the list was shown, is told it was opened.
    void setModel(DesktopShowModel *model);
    /// What the "more" button of a device asks for.
    void setManage(ManageDevice manage);

    /// The scrolling region of the sections.
    QScrollArea *sections() const { return m_scroll; }
    /// The start or stop button, or null when the list offers none.
    QWidget *primaryButton() const { return m_button; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *buildSections();
    QWidget *buildButton();

    bool m_offersStop;
    /// The list outlives a model that goes: it then shows nothing.
    QPointer<DesktopShowModel> m_model;
    DesktopDevicesStrings m_strings;
    QString m_displaysTitle;
    ManageDevice m_manage;
    ScopedConnection m_listening;
    ScopedConnection m_modelGone;
    bool m_opened = false;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_button;
};

} // namespace kestrovale
