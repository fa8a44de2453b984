#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QString>

#include <functional>

namespace kestrovale {

class DeskTooltip;

/// What a pill of the dictation panel shows.
struct DictationPillContent {
    QString label;     ///< what the pill chooses ("Language"): tooltip and accessible name
    QString value;     ///< the full current value, for assistive technology
    QString icon;      ///< desk icon before the text
    QString shortText; ///< the text shown, cut with an ellipsis
    bool enabled = true;
    bool accent = false; ///< drawn in the accent's wash

    friend bool operator==(const DictationPillContent &, const DictationPillContent &) = default;
};

/// A stadium-shaped pill at least 32 high: the icon, the short text on one
/// line and a "chevronDown". Accented, the ground is the accent at 15 % and
/// text and icons take the accent's readable ink; otherwise the neutral
/// fill and the primary text. Not enabled, it shows at 40 % and ignores taps.
class DictationPill : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double minimumHeight = 32;
    static constexpr double disabledOpacity = 0.4;

    DictationPill(DictationPillContent content, std::function<void()> onTap, QWidget *parent = nullptr);

    const DictationPillContent &content() const { return m_content; }
    void setContent(DictationPillContent content);
    void setOnTap(std::function<void()> onTap);
    /// Runs `onTap` as a tap does, unless disabled.
    void press();

    /// The ground and the ink of text and icons, as painted now.
    QRgb background() const;
    QRgb ink() const;
    DeskTooltip *tooltip() const { return m_tooltip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    QFont textFont() const;
    void apply();

    DictationPillContent m_content;
    std::function<void()> m_onTap;
    DeskTooltip *m_tooltip = nullptr;
};

} // namespace kestrovale
