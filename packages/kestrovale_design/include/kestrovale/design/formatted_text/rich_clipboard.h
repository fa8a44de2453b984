#pragma once

#include "kestrovale/domain/clipboard_forms.h"

#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// The result of reading the rich clipboard: the content, none, or an error
/// the caller reports.
struct ClipboardRead {
    std::optional<ClipboardContent> content;
    std::optional<QString> error;
};

/// HTML and RTF beside plain text on the system clipboard. The app gives the
/// field the one its host serves; `PlainTextClipboard` stands in where none is.
class RichClipboard
{
public:
    virtual ~RichClipboard() = default;
    /// The clipboard's content; none when it has nothing to give, and the
    /// caller pastes plain text. A failure worth reporting comes back in
    /// `error`. `done` may be called later.
    virtual void read(std::function<void(ClipboardRead)> done) = 0;
    /// Writes the given forms. `done` gets the error of a failure, none on
    /// success; it may be called later.
    virtual void write(const std::optional<QString> &html, const QString &plain,
                       const std::optional<QString> &rtf,
                       std::function<void(std::optional<QString> error)> done)
        = 0;
};

} // namespace kestrovale
