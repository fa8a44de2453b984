#pragma once

#include "kestrovale/devices/device_indicators.h"

#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskIcon;

/// A number in a pill, ringed while something is still missing, else filled.
class CountBadge : public QWidget
{
    Q_OBJECT

public:
    CountBadge(int count, bool ring, QColor colour, QColor plate, QWidget *parent = nullptr);
    int count() const { return m_count; }
    bool ring() const { return m_ring; }
    /// Scaled around its centre; 1 at rest.
    void setScale(double scale);
    double scale() const { return m_scale; }
    /// The pill at rest, at least 16 by 16.
    QSize pillSize() const;
    /// The pill at rest in the parent's coordinates; the widget is larger,
    /// so that the pill can grow with the pulse without being cut.
    QRect pillGeometry() const;
    void movePill(QPoint topLeft);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    bool m_ring;
    QColor m_colour;
    QColor m_plate;
    double m_scale = 1;
};

/// A glyph in a 30 by 30 button of the title bar, optionally struck through
/// (a child keyed "indicator-strike"), with an optional badge at its top end
/// and an optional mark in its bottom end corner. Assistive technology meets
/// one enabled button named with its label, whose press is the tap.
class ToolbarGlyph : public QWidget
{
    Q_OBJECT

public:
    static constexpr int box = 30;
    static constexpr int glyphSize = 18;

    ToolbarGlyph(const QString &glyph, QColor colour, QColor plate, QWidget *parent = nullptr);
    void setGlyph(const QString &glyph, QColor colour);
    QString glyph() const;
    void setStruck(bool struck);
    void setLabel(const QString &label);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    /// What a tap does, for an action from assistive technology.
    void press();
    /// Takes the badge (none removes it) and places it at the top end.
    void setBadge(CountBadge *badge);
    CountBadge *badge() const { return m_badge; }
    /// Takes the corner mark (none removes it) and places it 0.12 of the box
    /// in from the end and from the bottom.
    void setCornerMark(QWidget *mark);
    QWidget *cornerMark() const { return m_cornerMark; }
    QSize sizeHint() const override { return {box, box}; }

protected:
    /// The press is the glyph's own: in a title bar that moves the window
    /// on a press, it would otherwise start a move and lose the tap.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeBadge();
    void placeCornerMark();

    DeskIcon *m_icon;
    QColor m_colour;
    QColor m_plate;
    QWidget *m_strike = nullptr;
    CountBadge *m_badge = nullptr;
    QWidget *m_cornerMark = nullptr;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

/// The colours the title bar gives its cast icon.
struct CastIndicatorColours {
    QColor idle;
    QColor active;
    QColor plate;
};

/// The title bar's cast icon: the cast glyph, its connected form while a
/// show runs, and a count of the devices showing, ringed while a ticked
/// device is missing. The badge beats three times when a device starts to
/// be missed, unless motion is reduced.
class CastIndicatorIcon : public ToolbarGlyph
{
    Q_OBJECT

public:
    static constexpr int pulseMs = 1800;

    CastIndicatorIcon(CastIndicatorColours colours, QWidget *parent = nullptr);
    void setIndicator(const CastIndicator &indicator, const QString &label);
    const CastIndicator &indicator() const { return m_indicator; }
    QVariantAnimation *pulse() { return &m_pulse; }
    /// The badge's scale for the pulse's progress `t`: three beats, 1 at rest.
    static double pulseScale(double t);

private:
    void applyPulse();

    CastIndicatorColours m_colours;
    CastIndicator m_indicator;
    QVariantAnimation m_pulse;
};

} // namespace kestrovale
