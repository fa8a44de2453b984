#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// A language version of a script sent to screens, one text per block.
struct ScriptVersionMessage {
    static constexpr QStringView tag = u"scriptVersion";

    QString orig; ///< the content hash of the script it translates
    QString lang;
    QStringList blocks;
    QStringList ids;
    /// Meant for the overlay strip rather than the full text.
    bool strip = false;

    /// This version with its strip flag set to `forStrip`.
    ScriptVersionMessage asForStrip(bool forStrip) const
    {
        ScriptVersionMessage copy = *this;
        copy.strip = forStrip;
        return copy;
    }

    friend bool operator==(const ScriptVersionMessage &, const ScriptVersionMessage &) = default;
};

/// The script of a read as members receive it.
struct SessionScriptMessage {
    static constexpr QStringView tag = u"script";

    QString id;
    QString title;
    QString lang;
    QString text;
    QStringList readers;
    QString hash;
    /// The compact format string; travels only when not empty.
    std::optional<QString> fmt;
    /// The translated versions, for the host's own use: each travels as its
    /// own "scriptVersion" message, so a decoded script carries none.
    QList<ScriptVersionMessage> versions;
    friend bool operator==(const SessionScriptMessage &, const SessionScriptMessage &) = default;
};

} // namespace kestrovale
