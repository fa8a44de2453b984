#include "kestrovale/domain/script_parts.h"

namespace kestrovale {
namespace {

template <typename Enum, size_t N>
std::optional<Enum> byName(const QStringView (&names)[N], QStringView name)
{
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return Enum(i);
    }
    return std::nullopt;
}

// Member names in declaration order; stored records use them.
const QStringView kSourceNames[] = {u"local", u"file", u"notion", u"icloud", u"googleDocs"};
const QStringView kSourceFormatNames[] = {u"plain", u"markdown"};
const QStringView kHomeKindNames[] = {u"device", u"cloud"};

} // namespace

QString scriptSourceName(ScriptSource source) { return kSourceNames[int(source)].toString(); }
std::optional<ScriptSource> scriptSourceFromName(QStringView name)
{
    return byName<ScriptSource>(kSourceNames, name);
}

QString sourceTextFormatName(SourceTextFormat format)
{
    return kSourceFormatNames[int(format)].toString();
}
std::optional<SourceTextFormat> sourceTextFormatFromName(QStringView name)
{
    return byName<SourceTextFormat>(kSourceFormatNames, name);
}

QString scriptHomeKindName(ScriptHomeKind kind) { return kHomeKindNames[int(kind)].toString(); }
std::optional<ScriptHomeKind> scriptHomeKindFromName(QStringView name)
{
    return byName<ScriptHomeKind>(kHomeKindNames, name);
}

LanguageScope LanguageScope::fromJson(const QStringList &codes)
{
    LanguageScope scope;
    scope.m_isAny = false;
    for (const QString &code : codes) {
        if (!scope.m_codes.contains(code))
            scope.m_codes.append(code);
    }
    return scope;
}

std::optional<QStringList> LanguageScope::toJson() const
{
    if (m_isAny)
        return std::nullopt;
    return m_codes;
}

} // namespace kestrovale
