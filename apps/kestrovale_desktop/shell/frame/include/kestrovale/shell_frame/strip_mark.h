#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace kestrovale {

class AppEngine;
class DeskIconButton;
class DeskPill;
class DesktopWindows;

/// The title bar's mark of this computer's open overlay strips (the read's
/// strip, the cast's "cast-strip/overlay"): a pill in the accent tone with
/// the strip icon and "Strip", then a small close button that closes every
/// open strip. Hidden while no strip is open; it follows every change of
/// the windows and of the current read.
class StripMark final : public QWidget
{
    Q_OBJECT

public:
    StripMark(AppEngine &engine, DesktopWindows &windows, QWidget *parent = nullptr);

    /// The strips the mark stands for, as it last looked.
    const QStringList &openStrips() const { return m_open; }
    DeskPill *pill() const { return m_pill; }
    DeskIconButton *closeButton() const { return m_close; }

Q_SIGNALS:
    /// The set of open strips changed (the mark showed or hid).
    void openStripsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void retranslate();
    void closeAll();

    QPointer<AppEngine> m_engine;
    QPointer<DesktopWindows> m_windows;
    QStringList m_open;
    DeskPill *m_pill;
    DeskIconButton *m_close;
};

} // namespace kestrovale
