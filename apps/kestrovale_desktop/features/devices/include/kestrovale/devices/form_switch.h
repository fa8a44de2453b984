#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/devices/device_row.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace kestrovale {

class DeskIconButton;
class DeskTooltip;
class DesktopShowModel;

/// One half of a form switch: a 34 by 26 segment, 44 high to tap, showing
/// the form's glyph. On, and not locked by a note: the tertiary text colour
/// as its fill and a white glyph; off: no fill and the secondary text
/// colour; locked: the glyph in the tertiary text colour either way.
class FormSwitchHalf : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int segmentWidth = 34;
    static constexpr int segmentHeight = 26;
    static constexpr int target = 44;

    /// `toggles`: the half turns over on its own (an apart form) and reports
    /// a toggled state; otherwise it reports a selected one.
    FormSwitchHalf(bool isStrip, bool on, bool locked, bool toggles, QString label,
                   std::function<void()> onTap, QWidget *parent = nullptr);

    bool isStrip() const { return m_isStrip; }
    bool isOn() const { return m_on; }
    bool isLocked() const { return m_locked; }
    bool toggles() const { return m_toggles; }
    QString label() const { return m_label; }
    /// None: no fill.
    std::optional<QRgb> fillColour() const;
    QRgb glyphColour() const;

    QSize sizeHint() const override { return {segmentWidth, target}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    bool m_isStrip;
    bool m_on;
    bool m_locked;
    bool m_toggles;
    QString m_label;
    std::function<void()> m_onTap;
};

/// The switch of the forms a device shows: a pill holding the full text
/// half, then the strip half, and, while the strip is on and its look is
/// known, a button that asks for the strip's look settings. An apart form
/// turns each half over on its own; otherwise a tap on the half that is off
/// chooses it alone. A note locks the switch and is shown when it is tapped.
/// Keyed "form-switch-" and the id; the model must outlive it.
class FormSwitch : public QWidget
{
    Q_OBJECT

public:
    /// None when the device has no form to choose.
    static FormSwitch *of(const QString &id, const std::optional<DeviceForm> &form, DesktopShowModel *model,
                          QWidget *parent = nullptr);

    FormSwitch(QString id, DeviceForm form, DesktopShowModel *model, QWidget *parent = nullptr);

    const QString &id() const { return m_id; }
    const DeviceForm &form() const { return m_form; }
    FormSwitchHalf *fullHalf() const { return m_full; }
    FormSwitchHalf *stripHalf() const { return m_strip; }
    /// Null unless the strip is on and its look is known.
    DeskIconButton *lookButton() const { return m_look; }
    /// The note's tooltip; null without a note.
    DeskTooltip *noteTip() const { return m_noteTip; }

Q_SIGNALS:
    /// The look button was tapped: the strip settings of this device are
    /// to open over its current look.
    void stripLookAsked(const QString &id, const StripLook &look);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void tapHalf(bool strip);

    QString m_id;
    DeviceForm m_form;
    DesktopShowModel *m_model;
    FormSwitchHalf *m_full;
    FormSwitchHalf *m_strip;
    DeskIconButton *m_look = nullptr;
    DeskTooltip *m_noteTip = nullptr;
    bool m_fullOn;
    bool m_stripOn;
};

} // namespace kestrovale
