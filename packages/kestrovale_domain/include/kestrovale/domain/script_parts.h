#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// Where a script comes from. Stored by member name (`enumName`).
enum class ScriptSource { local, file, notion, icloud, googleDocs };

constexpr auto enumNamesOf(ScriptSource)
{
    return enumNameList(u"ScriptSource", {u"local", u"file", u"notion", u"icloud", u"googleDocs"});
}

/// The format of a script's source text. Stored by member name.
enum class SourceTextFormat { plain, markdown };

constexpr auto enumNamesOf(SourceTextFormat)
{
    return enumNameList(u"SourceTextFormat", {u"plain", u"markdown"});
}

/// Stored by member name.
enum class ScriptHomeKind { device, cloud };

constexpr auto enumNamesOf(ScriptHomeKind)
{
    return enumNameList(u"ScriptHomeKind", {u"device", u"cloud"});
}

/// The place that holds a script's master copy.
struct ScriptHome {
    ScriptHomeKind kind = ScriptHomeKind::device;
    QString id;
    QString label; ///< for a cloud home, the name of its place

    static ScriptHome device(const QString &id, const QString &label)
    {
        return ScriptHome{ScriptHomeKind::device, id, label};
    }
    friend bool operator==(const ScriptHome &, const ScriptHome &) = default;
};

/// A device that created or edited a script.
struct EditorRef {
    QString deviceId;
    QString label;
    friend bool operator==(const EditorRef &, const EditorRef &) = default;
};

/// The languages a script is expected to contain: any language, or only the
/// listed codes (kept distinct, in first-seen order).
class LanguageScope
{
public:
    /// The any-language scope.
    LanguageScope() = default;
    static LanguageScope any() { return LanguageScope(); }
    /// An only-scope of the distinct codes, in first-seen order; an empty
    /// list gives an only-scope with no codes. Stored records hold the list.
    static LanguageScope only(const QStringList &codes);

    bool isAny() const { return m_isAny; }
    const QStringList &codes() const { return m_codes; }
    /// The codes of an only-scope; none for the any-scope.
    std::optional<QStringList> onlyCodes() const;

    friend bool operator==(const LanguageScope &, const LanguageScope &) = default;

private:
    bool m_isAny = true;
    QStringList m_codes;
};

/// One translated paragraph of a version.
struct VersionBlock {
    QString text;                  ///< never empty
    QString src;                   ///< block hash of the paragraph it was made from
    bool touched = false;          ///< a person wrote, pasted, aligned or confirmed it
    std::optional<QString> engine; ///< the machine engine that produced it
    friend bool operator==(const VersionBlock &, const VersionBlock &) = default;
};

/// A translated version of a script, aligned to its paragraphs by block id.
struct ScriptVersion {
    QString lang;
    std::optional<QString> engine;
    OrderedMap<VersionBlock> blocks; ///< by block id, in insertion order
    friend bool operator==(const ScriptVersion &, const ScriptVersion &) = default;
};

} // namespace kestrovale
