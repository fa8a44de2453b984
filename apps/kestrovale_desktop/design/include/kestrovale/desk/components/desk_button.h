#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/design/theme/disabled_palette.h"
#include "kestrovale/desk/components/desk_control.h"

#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

class ColorTween;
class Tween;
struct DeskColors;

/// The looks of a desk button.
enum class DeskButtonKind { filled, tinted, gray, ghost, outline, bordered };
constexpr auto enumNamesOf(DeskButtonKind)
{
    return enumNameList(u"DeskButtonKind",
                        {u"filled", u"tinted", u"gray", u"ghost", u"outline", u"bordered"});
}

enum class DeskButtonSize { lg, md, sm };
constexpr auto enumNamesOf(DeskButtonSize)
{
    return enumNameList(u"DeskButtonSize", {u"lg", u"md", u"sm"});
}

struct DeskButtonMetrics {
    double height = 0;
    double horizontalInset = 0;
    double cornerRadius = 0;
    double labelSize = 0;
    double iconSize = 0;
    double iconGap = 0;
};
DeskButtonMetrics deskButtonMetrics(DeskButtonSize size);

/// What a desk button shows besides its label; every field has a setter.
struct DeskButtonOptions {
    DeskButtonKind kind = DeskButtonKind::filled;
    DeskButtonSize size = DeskButtonSize::md;
    std::optional<QString> icon;  ///< a leading desk icon
    std::optional<bool> iconFill; ///< the icon's fill switch (absent: the icon decides)
    std::optional<QRgb> color;    ///< replaces the accent for `filled` and `tinted`
    bool expand = false;          ///< the content row takes the full width offered
    bool disabled = false;        ///< dimmed, not tappable
    std::optional<QString> kbd;   ///< a shortcut shown in a key cap after the label
    bool multiline = false;       ///< the label wraps and the button grows in height
};

/// The desk's text button: a label (with an optional leading icon and a key
/// cap after it) on a box of the kind's colours and the size's metrics. The
/// colours move over 140 ms; while pressed the button shrinks to 0.975 over
/// 100 ms. Disabled (or without `onPressed`), its content shows at the kit's
/// disabled opacity (0.4, as Qt's own disabled widgets in a desk window), it
/// neither darkens, shrinks nor runs anything, and the cursor is deferred.
class DeskButton : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int boxMs = 140;
    static constexpr int scaleMs = 100;
    static constexpr double pressedScale = 0.975;
    static constexpr double disabledOpacity = ::kestrovale::disabledOpacity;

    DeskButton(QString label, std::function<void()> onPressed, DeskButtonOptions options = {},
               QWidget *parent = nullptr);

    QString label() const { return m_label; }
    const DeskButtonOptions &options() const { return m_options; }
    /// Disabled by its flag or for want of an `onPressed`.
    bool isDisabledState() const;

    void setLabel(const QString &label);
    void setOnPressed(std::function<void()> onPressed);
    void setKind(DeskButtonKind kind);
    void setButtonSize(DeskButtonSize size);
    void setIcon(std::optional<QString> icon);
    void setIconFill(std::optional<bool> fill);
    void setColor(std::optional<QRgb> color);
    void setExpand(bool expand);
    void setDisabledState(bool disabled);
    void setKbd(std::optional<QString> kbd);
    void setMultiline(bool multiline);

    /// The colours the box heads for now (the tweens' targets).
    QRgb backgroundTarget() const;
    QRgb foreground() const;
    /// The border's width and colour (no border: 0).
    double borderWidth() const;
    QRgb borderColor() const;
    /// The box drawn now: its background and scale.
    QRgb currentBackground() const;
    double currentScale() const;
    ColorTween *backgroundTween() const { return m_background; }
    Tween *scaleTween() const { return m_scale; }
    /// Where the label is drawn, in the button's coordinates (unscaled).
    QRectF labelRect() const;
    /// Where the key cap is drawn, or an empty rectangle.
    QRectF kbdRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_options.multiline; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;

private:
    struct Content;
    Content contentFor(double width) const;
    QFont labelFont() const;
    QRgb accent(const DeskColors &colors) const;
    void restyle();

    QString m_label;
    std::function<void()> m_onPressed;
    DeskButtonOptions m_options;
    ColorTween *m_background;
    ColorTween *m_border;
    Tween *m_scale;
};

} // namespace kestrovale
