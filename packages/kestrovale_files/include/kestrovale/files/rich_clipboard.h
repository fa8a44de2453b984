#pragma once

#include "kestrovale/domain/clipboard_forms.h"
#include "kestrovale/domain/formatted_fragment.h"

#include <optional>

namespace kestrovale {

/// The fragment of the HTML form when it yields text, else of the RTF form;
/// none when neither does, and the caller pastes the plain text (which this
/// never reads).
std::optional<FormattedFragment> readRichClipboard(const ClipboardContent &content);

/// The HTML, plain and RTF forms of formatted text. Notes travel between
/// square brackets, marked so that our own HTML reader knows them again;
/// runs reaching outside the text are clamped.
ClipboardForms writeRichClipboard(const FormattedFragment &fragment);

} // namespace kestrovale
