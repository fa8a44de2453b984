#pragma once

#include "kestrovale/reading_voice/reading_voice_content.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

/// The 4-pixel bar of a transfer under way: the share done, or, with none
/// measured yet (0 or less), a sweep that keeps moving.
class TransferBar : public QWidget
{
public:
    TransferBar(double fraction, QWidget *parent);

    double fraction() const { return m_fraction; }
    bool indeterminate() const { return m_fraction <= 0; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    double m_phase = 0;
};

/// One pack as a row of the reading voice sheet: the waveform (a check when
/// selected), the title over the subtitle, the status at the end and, while
/// a transfer runs, its bar below. A selected row is tinted with the accent
/// and has an accent border. Accessible as a button, selected when selected,
/// enabled only when a tap does something; a tap runs `onTap`.
class EngineRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb amber = 0xFFFF9F0A;

    EngineRow(EngineRowContent content, std::function<void()> onTap, QWidget *parent);

    const EngineRowContent &content() const { return m_content; }
    bool tappable() const { return bool(m_onTap); }
    /// The bar below the row, or null.
    TransferBar *bar() const { return m_bar; }
    /// Runs the tap action, when there is one.
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *statusView();

    EngineRowContent m_content;
    std::function<void()> m_onTap;
    TransferBar *m_bar = nullptr;
    bool m_hovered = false;
};

} // namespace kestrovale
