#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// A language version of a script sent to screens, one text per block.
struct ScriptVersionMessage {
    QString orig; ///< the content hash of the script it translates
    QString lang;
    QStringList blocks;
    QStringList ids;
    bool strip = false;
    friend bool operator==(const ScriptVersionMessage &, const ScriptVersionMessage &) = default;
};

/// The script of a read as members receive it.
struct SessionScriptMessage {
    QString id;
    QString title;
    QString lang;
    QString text;
    QStringList readers;
    QString hash;
    std::optional<QString> fmt;
    QList<ScriptVersionMessage> versions;
    friend bool operator==(const SessionScriptMessage &, const SessionScriptMessage &) = default;
};

} // namespace kestrovale
