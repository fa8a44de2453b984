#include "kestrovale/core/json.h"

#include <QStringDecoder>

namespace kestrovale {

std::string toJsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString fromJsonString(const std::string &utf8)
{
    // QString::fromUtf8 drops a leading U+FEFF; inside a JSON string it is
    // a character of the text and must survive.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

std::optional<QString> jsonText(const OrderedJson &value)
{
    if (!value.is_string())
        return std::nullopt;
    return fromJsonString(value.get_ref<const std::string &>());
}

} // namespace kestrovale
