#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/hotkeys/hotkey_action.h"
#include "kestrovale/settings_window/chord_capture.h"

#include <QWidget>

class QLabel;

namespace kestrovale {

class DeskButton;
class HotkeyCapsView;

/// The content of the card that records a new chord for one action: the
/// action's label, "Press a shortcut", the chord box framed in the accent,
/// the hint line (amber when the chord cannot be saved) and Cancel and
/// Save. It takes the keyboard focus when shown and consumes every key;
/// Escape closes it with nothing.
class ShortcutCaptureDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cardWidth = 420;
    static constexpr QRgb amber = 0xFFFF9F0A;

    ShortcutCaptureDialog(const HotkeyAction &action, DeskModalRoute<HotkeyBinding> route,
                          QWidget *parent = nullptr);

    const ChordCapture &capture() const { return m_capture; }
    QLabel *hintLine() const { return m_hint; }
    DeskButton *saveButton() const { return m_save; }
    HotkeyCapsView *chordBox() const { return m_box; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void refresh();

    HotkeyScope m_scope;
    DeskModalRoute<HotkeyBinding> m_route;
    ChordCapture m_capture;
    HotkeyCapsView *m_box = nullptr;
    QLabel *m_hint = nullptr;
    DeskButton *m_save = nullptr;
};

/// The content of the card that asks whether a chord another action holds
/// moves to this one: true to reassign, false to keep both as they are.
class ShortcutConflictDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cardWidth = 380;

    ShortcutConflictDialog(const QString &chord, const QString &otherAction, DeskModalRoute<bool> route,
                           QWidget *parent = nullptr);
};

} // namespace kestrovale
