#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>

namespace kestrovale {

/// The type's name and its members' names in declaration order.
template <std::size_t N>
struct EnumNameList {
    QStringView type;
    std::array<QStringView, N> members;
};

template <std::size_t N>
constexpr EnumNameList<N> enumNameList(QStringView type, const QStringView (&members)[N])
{
    EnumNameList<N> list{type, {}};
    for (std::size_t i = 0; i < N; ++i)
        list.members[i] = members[i];
    return list;
}

/// The one way to name the members of an enum: beside the enum, in its
/// namespace, a function `enumNamesOf` lists the type's name and its
/// members' names in declaration order (members count from 0 without gaps).
/// Stored records, wire texts and printouts all take their names from it.
///
///     enum class SourceTextFormat { plain, markdown };
///     constexpr auto enumNamesOf(SourceTextFormat) { return enumNameList(u"SourceTextFormat", {u"plain", u"markdown"}); }
template <typename Enum>
concept NamedEnum = std::is_enum_v<Enum> && std::is_class_v<decltype(enumNamesOf(Enum{}))>;

/// The member's name: "markdown".
template <NamedEnum Enum>
QString enumName(Enum value)
{
    return enumNamesOf(value).members[std::size_t(value)].toString();
}

/// The member that has exactly this name, or none.
template <NamedEnum Enum>
std::optional<Enum> enumFromName(QStringView name)
{
    const auto members = enumNamesOf(Enum{}).members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i] == name)
            return Enum(i);
    }
    return std::nullopt;
}

/// The type and member, as logs and test failures print a value:
/// "SourceTextFormat.markdown".
template <NamedEnum Enum>
QString toString(Enum value)
{
    return enumNamesOf(value).type.toString() + QLatin1Char('.') + enumName(value);
}

/// A camel-case name in lower case with "_" before each word that began
/// with a capital: "speechToText" gives "speech_to_text".
QString snakeCase(QStringView camelCase);

/// The member's name in snake case, as wire texts and reports spell it.
template <NamedEnum Enum>
QString snakeCaseEnumName(Enum value)
{
    return snakeCase(enumNamesOf(value).members[std::size_t(value)]);
}

/// The member whose snake-case name is exactly this text, or none.
template <NamedEnum Enum>
std::optional<Enum> enumFromSnakeCaseName(QStringView name)
{
    const auto members = enumNamesOf(Enum{}).members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (snakeCase(members[i]) == name)
            return Enum(i);
    }
    return std::nullopt;
}

} // namespace kestrovale
