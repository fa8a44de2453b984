// The HTML reader on any text, then the rich clipboard both ways: whatever
// is read gives a format that fits its text, and a text that is not blank,
// written as clipboard HTML, reads back as text again. (Not always as the
// same text: a form feed kept inside "pre" is a space outside it, and a
// bullet hidden behind an invisible character is removed the second time.)
#include "fuzz_check.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/files/html.h"
#include "kestrovale/files/rich_clipboard.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const FormattedText read = readHtml(html);
    KESTROVALE_FUZZ_CHECK(read.format.matches(read.text), read.text);
    for (const FormatRun &run : read.format.runs())
        KESTROVALE_FUZZ_CHECK(run.start < run.end && run.end <= read.text.size(), read.text);
    for (const qsizetype start : read.format.sections())
        KESTROVALE_FUZZ_CHECK(start > 0 && start < read.text.size(), read.text);

    const ClipboardForms forms = writeRichClipboard({read.text, read.format.runs(), read.format.sections()});
    const std::optional<FormattedFragment> again = readRichClipboard({.html = forms.html});
    KESTROVALE_FUZZ_CHECK(again.has_value() == !isBlankText(read.text), read.text);
    return 0;
}
