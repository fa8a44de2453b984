#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/devices/device_row.h"

#include <QPointer>
#include <QString>

namespace kestrovale {

class DeskIcon;
class DeskTooltip;
class DesktopShowModel;

/// Whether a device listens to the reader: a 30-pixel round in a 44 by 44
/// target, filled while the device is the voice source (in the warning
/// colour while it hears but cannot make out words), holding a microphone
/// that is struck through when the device cannot listen. With more than one
/// microphone it opens a menu of them (the system's default under its own
/// name, and first, when the list is remembered from an earlier connection,
/// since when); otherwise a tap makes the device the source. Keyed
/// "voice-mark-" and the id; the model must outlive it.
class VoiceSourceMark : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int target = 44;
    static constexpr int round = 30;
    static constexpr int glyphSize = 20;

    VoiceSourceMark(QString id, DeviceVoice voice, DesktopShowModel *model, QWidget *parent = nullptr);

    const DeviceVoice &voice() const { return m_voice; }
    /// The device can be chosen: it can listen and nothing says otherwise.
    bool choosable() const;
    /// It picks among microphones through a menu rather than on a tap.
    bool opensMenu() const;
    /// "mic" while it is the source, "mic_none" while it could be,
    /// "mic_off_outlined" while it cannot listen.
    QString glyphName() const;
    QRgb glyphColour() const;
    /// None: the round is empty.
    std::optional<QRgb> fillColour() const;
    QString tooltipText() const;
    DeskMenu *menu() const { return m_menu; }
    /// Opens the menu of microphones under the mark, as a tap does; null
    /// when the mark has no menu or it is disabled.
    DeskMenu *openMenu();

    QSize sizeHint() const override { return {target, target}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    QString m_id;
    DeviceVoice m_voice;
    DesktopShowModel *m_model;
    DeskIcon *m_icon;
    DeskTooltip *m_tooltip = nullptr;
    QPointer<DeskMenu> m_menu;
};

} // namespace kestrovale
