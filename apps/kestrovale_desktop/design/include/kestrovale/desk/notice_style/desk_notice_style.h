#pragma once

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/notice_style.h"
#include "kestrovale/desk/tokens/desk_colors.h"

class QWidget;

namespace kestrovale {

/// The desk flavour of notices: a `popover` capsule with a `hairline` rim and the
/// pop-up shadow, desk text colours, the accent's ink on `accentSoft`, 13-pixel
/// text, radius 12, at most 460 wide, 16 from the sides and the bottom, 17-pixel icons.
KestrovaleNoticeStyle deskNoticeStyle(const DeskColors &colors);

/// The desk flavour of the window `context` belongs to; the generic flavour
/// (`KestrovaleNoticeStyle::of`) outside every desk window.
KestrovaleNoticeStyle deskNoticeStyle(const QWidget *context);

/// A notice host over a desk window's content whose notices take the desk flavour.
KestrovaleNoticeHost *installDeskNoticeHost(QWidget *content, NoticeHostSettings settings = {});

} // namespace kestrovale
