#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The names of the library's items in the arrangement and on the rail.
struct LibraryItemKey {
    /// The rail id of this computer.
    static constexpr QStringView thisMac = u"this-mac";

    /// A text's key: its script id for a text of this computer (no source),
    /// else the source's rail id, "/" and the script id ("phone-1/s1").
    static QString text(const QString &scriptId, const std::optional<QString> &sourceId);
    /// A collection's rail id: "collection:" and its id.
    static QString collection(const QString &collectionId);
    /// The collection id of a collection's rail id; none for any other id.
    static std::optional<QString> collectionOf(const QString &railId);
};

} // namespace kestrovale
