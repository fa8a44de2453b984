#include "gdocs_http.h"

#include "kestrovale/core/json.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kestrovale::gdocs_http {

QString shortReason(const QByteArray &body)
{
    const OrderedJson json = parseJson(QString::fromUtf8(body));
    if (json.is_discarded() || !json.is_object())
        return {};
    std::optional<QString> reason;
    if (const auto error = json.find("error"); error != json.end()) {
        reason = jsonText(*error);
        // Drive's errors: {"error": {"errors": [{"reason": …}], "status": …}}
        if (!reason && error->is_object()) {
            if (const auto inner = error->find("status"); inner != error->end())
                reason = jsonText(*inner);
        }
    }
    if (!reason)
        return {};
    static const QRegularExpression code(u"^[A-Za-z0-9_.-]{1,64}$"_s);
    return code.match(*reason).hasMatch() ? *reason : QString();
}

} // namespace kestrovale::gdocs_http
