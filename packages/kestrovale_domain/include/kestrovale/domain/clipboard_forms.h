#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrovale {

/// What a copy of formatted text puts on the clipboard.
struct ClipboardForms {
    QString html;
    QString plain;
    QString rtf; ///< seven-bit text: everything beyond ASCII is escaped
};

/// What a rich clipboard holds for a paste; each form only when it is there.
struct ClipboardContent {
    std::optional<QString> html;
    std::optional<QString> plain;
    std::optional<QByteArray> rtf;
    friend bool operator==(const ClipboardContent &, const ClipboardContent &) = default;
};

} // namespace kestrovale
