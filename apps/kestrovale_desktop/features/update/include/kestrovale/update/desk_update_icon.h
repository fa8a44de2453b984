#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/update/desk_update_gate.h"
#include "kestrovale/update/desk_update_host.h"

#include <QWidget>

#include <optional>

namespace kestrovale {

class DeskIconButton;

enum class DeskUpdateIconState { hidden, required, available };

/// What the title-bar icon shows: amber for a required update while the
/// wall is not up, the accent for an available build newer than this one,
/// nothing otherwise.
DeskUpdateIconState deskUpdateIconState(const std::optional<DeskUpdatePolicy> &policy,
                                        std::optional<qint64> installedBuild, bool wallShowing);

/// The title bar's update button: the "download" glyph at 18 in a 30-pixel
/// button that opens the update page.
class DeskUpdateIcon final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb requiredColor = 0xFFFF9F0A;

    DeskUpdateIcon(DeskUpdateGate &gate, DeskUpdateWindowShowing &wallShowing, DeskUpdateLaunch launch,
                   QWidget *parent = nullptr);

    DeskUpdateIconState state() const { return m_state; }
    DeskIconButton *button() const { return m_button; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    DeskUpdateGate &m_gate;
    DeskUpdateWindowShowing &m_wallShowing;
    DeskUpdateLaunch m_launch;
    DeskIconButton *m_button;
    DeskUpdateIconState m_state = DeskUpdateIconState::hidden;
    ScopedConnection m_gateChanged;
    ScopedConnection m_wallChanged;
};

} // namespace kestrovale
