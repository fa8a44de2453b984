#pragma once

#include "kestrovale/windows/strip_text_style.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale::strip_layout {

/// The strip's animation frame: 60 per second.
inline constexpr std::chrono::microseconds frameInterval{16'667};

/// The styled pieces of one block's text.
struct Spans {
    QString text;
    QList<QTextLayout::FormatRange> formats;

    void add(const QString &piece, const QColor &color, int weight, std::optional<QColor> background = {});
    void space() { text += u' '; }
};

/// One block laid out at the strip's font size (weight medium), wrapped to
/// the width, every line exactly one line height with its text centred in it.
std::unique_ptr<QTextLayout> layOut(const Spans &spans, QFont font, const StripMetrics &metrics, double width,
                                    bool rightToLeft);

} // namespace kestrovale::strip_layout
