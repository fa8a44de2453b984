#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The stored "ai.groupNamed.v1": a JSON object from collection id to the
/// membership mark the collection was last named, refused or stopped with.
struct GroupNamedRecord {
    static constexpr QStringView key = u"ai.groupNamed.v1";

    /// The entries whose key and value are both text; anything that is not
    /// a JSON object reads as empty.
    static QMap<QString, QString> read(const std::optional<QString> &stored);
    /// The map as one JSON object, in key order.
    static QString write(const QMap<QString, QString> &named);
};

} // namespace kestrovale
