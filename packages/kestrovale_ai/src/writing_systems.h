#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/word_characters.h"

#include <QChar>

#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>
#include <optional>

namespace kestrovale {

/// The writing systems the language guard tells apart. A code point belongs
/// to at most one; digits, punctuation, symbols, white space and the
/// scripts not listed belong to none.
enum class WritingSystem {
    latin,
    greek,
    cyrillic,
    armenian,
    hebrew,
    arabic,
    devanagari,
    bengali,
    gurmukhi,
    gujarati,
    tamil,
    telugu,
    kannada,
    malayalam,
    sinhala,
    thai,
    lao,
    tibetan,
    myanmar,
    georgian,
    hangul,
    ethiopic,
    khmer,
    kana,
    han,
};
constexpr auto enumNamesOf(WritingSystem)
{
    return enumNameList(u"WritingSystem", {u"latin",  u"greek",      u"cyrillic", u"armenian",  u"hebrew",
                                           u"arabic", u"devanagari", u"bengali",  u"gurmukhi",  u"gujarati",
                                           u"tamil",  u"telugu",     u"kannada",  u"malayalam", u"sinhala",
                                           u"thai",   u"lao",        u"tibetan",  u"myanmar",   u"georgian",
                                           u"hangul", u"ethiopic",   u"khmer",    u"kana",      u"han"});
}
inline constexpr int writingSystemCount = 25;

/// The writing system of a code point: a range test over one sorted table
/// that allocates nothing.
std::optional<WritingSystem> writingSystemOf(char32_t codePoint) noexcept;

/// A set of writing systems, one bit each.
class WritingSystems
{
public:
    constexpr WritingSystems() = default;
    constexpr WritingSystems(std::initializer_list<WritingSystem> members)
    {
        for (const WritingSystem member : members)
            m_bits |= bit(member);
    }
    constexpr void insert(WritingSystem member) { m_bits |= bit(member); }
    constexpr bool contains(WritingSystem member) const { return m_bits & bit(member); }
    constexpr bool intersects(WritingSystems other) const { return m_bits & other.m_bits; }
    constexpr bool isSubsetOf(WritingSystems other) const { return (m_bits & ~other.m_bits) == 0; }
    constexpr bool empty() const { return m_bits == 0; }
    friend constexpr bool operator==(WritingSystems, WritingSystems) = default;

private:
    static constexpr unsigned bit(WritingSystem member) { return 1u << unsigned(member); }
    unsigned m_bits = 0;
};

/// Han, kana and hangul: far more meaning per letter than an alphabet.
inline constexpr WritingSystems denseWritingSystems{WritingSystem::han, WritingSystem::kana,
                                                    WritingSystem::hangul};

/// The script letters of a text, by writing system, in code points.
struct ScriptLetters {
    std::array<qint64, writingSystemCount> of{};
    qint64 total = 0;

    qint64 operator[](WritingSystem member) const { return of[std::size_t(member)]; }
    void add(WritingSystem member, qint64 letters = 1)
    {
        of[std::size_t(member)] += letters;
        total += letters;
    }
    /// The letters of the members of `set`.
    qint64 in(WritingSystems set) const;
    /// The members with at least one letter.
    WritingSystems present() const;
};

ScriptLetters countScriptLetters(QStringView text);

/// Calls `visit` with each code point of the text, a lone surrogate as one
/// of its own (as `codePointAt` reads them); the common units of the first
/// plane skip the call.
template <typename Visit>
void forEachCodePoint(QStringView text, Visit &&visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        if (!QChar::isSurrogate(unit)) {
            visit(char32_t(unit));
            ++i;
            continue;
        }
        const CodePointAt at = codePointAt(text, i);
        visit(at.codePoint);
        i += at.length;
    }
}

/// The writing systems a language is written in: the registry's script of
/// its language, or a script subtag ("sr-Latn", "zh_Hant"; the last one
/// wins). None when neither names a script the guard knows: nothing is
/// expected then.
std::optional<WritingSystems> writingSystemsOf(const QString &languageCode);

} // namespace kestrovale
