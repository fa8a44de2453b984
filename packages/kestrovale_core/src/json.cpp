#include "kestrovale/core/json.h"

namespace kestrovale {

std::string toJsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString fromJsonString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::optional<QString> jsonText(const OrderedJson &value)
{
    if (!value.is_string())
        return std::nullopt;
    return fromJsonString(value.get_ref<const std::string &>());
}

} // namespace kestrovale
