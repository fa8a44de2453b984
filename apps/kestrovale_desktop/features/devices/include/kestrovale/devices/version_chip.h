#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/devices/device_row.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace kestrovale {

class DeskTooltip;
class DesktopShowModel;

/// The chip of the language version a device shows: the short code of the
/// version in a small box (accent on an accent wash when it is not the
/// script's own text, tertiary when a note locks it), in a 44 by 44 target.
/// A tap opens a menu of the script's versions, the current one marked, or,
/// with a note, that note alone and disabled. Keyed "version-chip-" and the
/// id; the model must outlive it.
class VersionChip : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int target = 44;
    static constexpr int boxMinWidth = 34;
    static constexpr int boxHeight = 24;

    /// None when the device has no version to choose or the script has
    /// fewer than two to choose from.
    static VersionChip *of(const QString &id, const std::optional<DeviceVersion> &version,
                           DesktopShowModel *model, QWidget *parent = nullptr);

    VersionChip(QString id, DeviceVersion version, QList<VersionOption> options, DesktopShowModel *model,
                QWidget *parent = nullptr);

    const VersionOption &current() const { return m_current; }
    bool highlighted() const;
    QString tooltipText() const;
    QRgb textColour() const;
    QRgb fillColour() const;
    /// The open menu, while it is open.
    DeskMenu *menu() const { return m_menu; }
    /// Opens the menu under the chip, as a tap does.
    DeskMenu *openMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    QFont codeFont() const;

    QString m_id;
    DeviceVersion m_version;
    QList<VersionOption> m_options;
    DesktopShowModel *m_model;
    VersionOption m_current;
    DeskTooltip *m_tooltip = nullptr;
    QPointer<DeskMenu> m_menu;
};

} // namespace kestrovale
