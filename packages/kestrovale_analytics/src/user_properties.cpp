#include "kestrovale/analytics/user_properties.h"

#include <algorithm>

namespace kestrovale {

const QHash<QString, AnalyticsUserPropertyValue> &knownAnalyticsUserProperties()
{
    static const QHash<QString, AnalyticsUserPropertyValue> known = {
        {QStringLiteral("previous_person_key"), AnalyticsUserPropertyValue::personKey},
    };
    return known;
}

bool isIdentifierShaped(const QString &text, std::initializer_list<int> lengths)
{
    if (std::find(lengths.begin(), lengths.end(), int(text.size())) == lengths.end())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar unit) {
        return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')
            || (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-';
    });
}

bool isMintedIdShaped(const QString &text)
{
    return isIdentifierShaped(text, {22});
}

bool isPersonKeyShaped(const QString &text)
{
    return isIdentifierShaped(text, {22, 32});
}

} // namespace kestrovale
