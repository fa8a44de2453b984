#include "kestrovale/host/host_arguments.h"

#include <QStringDecoder>

namespace kestrovale::host {

QString strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

QStringList hostArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(argv[index] ? strictUtf8(QByteArrayView(argv[index])) : QString());
    return arguments;
}

QList<QByteArray> qtArguments(int argc, const char *const *argv, bool platformNamed)
{
    QList<QByteArray> arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QByteArray(argv[index] ? argv[index] : ""));
    if (!platformNamed && !arguments.isEmpty()) {
        arguments.insert(1, QByteArrayLiteral("-platform"));
        arguments.insert(2, QByteArrayLiteral("xcb"));
    }
    return arguments;
}

} // namespace kestrovale::host
