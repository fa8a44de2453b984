// The HTTP status of a refused WebSocket upgrade, read from a socket's
// error text of any bytes: a status is read only where the text holds the
// phrase and that very status, three digits from 100 to 599 standing alone.
#include "fuzz_check.h"
#include "kestrovale/session/relay_http_status.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<int> status = relayHttpStatus(text);
    if (!status)
        return 0;
    const QString shown = text.left(200);
    KESTROVALE_FUZZ_CHECK(*status >= 100 && *status <= 599, shown);
    const QString told = QStringLiteral("Unhandled http status code: ") + QString::number(*status);
    const qsizetype at = text.indexOf(told, 0, Qt::CaseInsensitive);
    KESTROVALE_FUZZ_CHECK(at >= 0, shown);
    const qsizetype after = at + told.size();
    KESTROVALE_FUZZ_CHECK(after == text.size() || !text[after].isDigit(), shown);
    return 0;
}
