#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class ColorTween;
class DeskTooltip;

/// One destination of the rail: an icon box as wide as the rail with the
/// label on one line under it (ellipsis when too long), taken as a whole by
/// a tap. The box is in the selected ground with the desk selection edge
/// when selected, in the hover ground while hovered, else bare; the ground
/// moves over 140 ms. The icon is in the accent when selected, else muted;
/// the label in the accent's readable ink when selected, else faint.
class NavSpineItem final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double boxInset = 8;
    static constexpr double boxHeight = 38;
    static constexpr double iconSize = 20;
    static constexpr double labelSize = 11;
    static constexpr double cornerRadius = 8;

    NavSpineItem(QString icon, std::function<void()> onTap, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString label() const { return m_label; }
    QString tooltip() const;
    bool selected() const { return m_selected; }

    void setTexts(const QString &label, const QString &tooltip);
    void setSelected(bool selected);

    /// Where the ground is going: selected, hovered or bare.
    QRgb groundTarget() const;
    ColorTween *ground() const { return m_ground; }
    QRectF iconBox() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;

private:
    QFont labelFont() const;

    QString m_icon;
    std::function<void()> m_onTap;
    QString m_label;
    bool m_selected = false;
    ColorTween *m_ground;
    DeskTooltip *m_tooltip = nullptr;
};

/// The narrow rail at the left edge of the studio that switches between its
/// two destinations: the library (texts and media, with the editor) and,
/// while the montage lab is on, the montage (the projects and the video
/// editor). It reads the main window's state through `AppStateScope` and
/// follows every change of it; a tap opens the destination, also the one
/// already shown (the state decides what that does). 66 pixels wide, on the
/// side-bar ground with a hairline on its right edge. Made under a widget
/// that has an `AppStateScope` above it.
class NavSpine final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 66;

    explicit NavSpine(QWidget *parent);

    NavSpineItem *libraryItem() const { return m_library; }
    NavSpineItem *montageItem() const { return m_montage; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void retranslate();

    NavSpineItem *m_library;
    NavSpineItem *m_montage;
};

} // namespace kestrovale
