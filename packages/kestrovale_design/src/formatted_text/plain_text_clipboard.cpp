#include "kestrovale/design/formatted_text/plain_text_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kestrovale {

void PlainTextClipboard::read(std::function<void(ClipboardRead)> done)
{
    done({});
}

void PlainTextClipboard::write(const std::optional<QString> &, const QString &plain,
                               const std::optional<QString> &,
                               std::function<void(std::optional<QString> error)> done)
{
    QGuiApplication::clipboard()->setText(plain);
    done(std::nullopt);
}

} // namespace kestrovale
