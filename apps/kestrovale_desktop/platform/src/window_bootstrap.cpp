#include "kestrovale/platform/desktop_windows.h"

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

/// The items whose value is a text that an empty item does not replace.
const QStringList &textKeys()
{
    static const QStringList keys{u"locale"_s, u"host_secret"_s, u"member_name"_s, u"display_key"_s};
    return keys;
}

} // namespace

QStringList WindowBootstrap::encodeDisplayJoin(const QString &name, int port, const QString &secret)
{
    QStringList items{u"host_port="_s + QString::number(port), u"host_secret="_s + secret};
    if (!name.isEmpty())
        items.append(u"member_name="_s + name);
    return items;
}

QStringList WindowBootstrap::encodeDisplayKey(const QString &key)
{
    return {u"display_key="_s + key};
}

QStringList WindowBootstrap::encodeTheme(quint32 accentArgb, bool dark,
                                         const std::optional<QString> &languageCode)
{
    QStringList items;
    if (languageCode && !languageCode->isEmpty())
        items.append(u"locale="_s + *languageCode);
    items.append(u"dark="_s + (dark ? u"1"_s : u"0"_s));
    items.append(u"accent="_s + QString::number(accentArgb));
    return items;
}

WindowBootstrap WindowBootstrap::parse(const QStringList &arguments)
{
    WindowBootstrap parsed;
    parsed.id = arguments.value(0);
    parsed.kind = arguments.value(1);
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const qsizetype equals = argument.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = argument.left(equals);
        const QString value = argument.mid(equals + 1);
        // An empty text leaves the earlier one: a name or a key is never unset.
        if (value.isEmpty() && textKeys().contains(key))
            continue;
        parsed.items.insert(key, value);
    }
    return parsed;
}

std::optional<QString> WindowBootstrap::item(const QString &key) const
{
    const auto found = items.constFind(key);
    if (found == items.cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> WindowBootstrap::displayKey() const
{
    const std::optional<QString> key = item(u"display_key"_s);
    if (!key || key->isEmpty())
        return std::nullopt;
    return key;
}

} // namespace kestrovale
