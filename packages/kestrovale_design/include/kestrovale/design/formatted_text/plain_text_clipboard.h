#pragma once

#include "kestrovale/design/formatted_text/rich_clipboard.h"

namespace kestrovale {

/// The system clipboard without rich forms, as a host that serves no rich
/// clipboard leaves it: a read gives nothing (the caller pastes the system
/// clipboard's text), a write puts only the plain text on
/// `QGuiApplication::clipboard()`. Both answer at once and never fail.
class PlainTextClipboard : public RichClipboard
{
public:
    void read(std::function<void(ClipboardRead)> done) override;
    void write(const std::optional<QString> &html, const QString &plain, const std::optional<QString> &rtf,
               std::function<void(std::optional<QString> error)> done) override;
};

} // namespace kestrovale
