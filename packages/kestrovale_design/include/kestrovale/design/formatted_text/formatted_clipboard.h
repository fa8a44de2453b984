#pragma once

#include "kestrovale/design/formatted_text/plain_text_clipboard.h"
#include "kestrovale/design/formatted_text/rich_clipboard.h"
#include "kestrovale/domain/clipboard_forms.h"
#include "kestrovale/domain/formatted_fragment.h"

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The rich clipboard with the reader that turns HTML or RTF into a fragment
/// and the writer that turns a fragment into HTML, plain text and RTF. The
/// document reader and writer live in the files package; the app (or a test)
/// plugs them in. Without a writer a copy gives plain text only; without a
/// reader a paste is plain.
struct FormattedClipboard {
    using Reader = std::function<std::optional<FormattedFragment>(const ClipboardContent &content)>;
    using Writer = std::function<ClipboardForms(const FormattedFragment &fragment)>;

    std::shared_ptr<RichClipboard> clipboard = std::make_shared<PlainTextClipboard>();
    Reader reader;
    Writer writer;
};

} // namespace kestrovale
