#pragma once

#include "kestrovale/design/colors/box_shadow.h"
#include "kestrovale/design/notices/notice_tone.h"

#include <QFont>
#include <QRgb>

#include <optional>

class QWidget;

namespace kestrovale {

struct KestrovaleColors;

/// A text style of a notice. An unset size counts as 15, an unset line height
/// as 1.2 times the size.
struct NoticeTextStyle {
    std::optional<double> size;
    int weight = 400;
    double letterSpacing = 0.0;
    std::optional<double> height;

    /// The interface font at the size times `textScale`.
    QFont font(double textScale) const;
    /// The size (after text scaling) times the height factor.
    double lineHeight(double textScale) const;

    friend bool operator==(const NoticeTextStyle &, const NoticeTextStyle &) = default;
};

/// The look of transient notices. The desk flavour comes from `DeskColors`
/// (`deskNoticeStyle` of the desktop's design library), the generic one from
/// `KestrovaleColors` (`from`).
struct KestrovaleNoticeStyle {
    QRgb capsuleColor = 0;
    QRgb rimColor = 0;
    ShadowList shadows;
    QRgb textColor = 0;
    QRgb secondaryColor = 0;
    QRgb successColor = 0xFF30D158;
    QRgb errorColor = 0xFFFF453A;
    QRgb warningColor = 0xFFFF9F0A;
    QRgb actionInk = 0;
    QRgb actionFill = 0;
    NoticeTextStyle messageStyle;
    NoticeTextStyle actionStyle;
    double radius = 16.0;
    double maxWidth = 520.0;
    double sideMargin = 12.0;
    double bottomGap = 10.0;
    double iconSize = 20.0;

    /// The generic flavour: `surface` as the capsule when the palette's `sheet`
    /// is light (luminance at least 0.5), else `surface2`.
    static KestrovaleNoticeStyle from(const KestrovaleColors &colors);
    /// The generic flavour of the nearest theme scope's palette, or of the built-in
    /// light or dark palette by how light the widget's window colour is.
    static KestrovaleNoticeStyle of(const QWidget *widget);

    /// The colour of a tone: its own for success and error, `warningColor`,
    /// `secondaryColor` for info.
    QRgb toneColor(NoticeTone tone) const;

    friend bool operator==(const KestrovaleNoticeStyle &, const KestrovaleNoticeStyle &) = default;
};

} // namespace kestrovale
