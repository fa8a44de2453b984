#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/json.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// A collection of the library, which scripts join by id.
struct Collection {
    QString id; ///< never empty
    QString name;
    std::optional<qint64> colorValue; ///< 32-bit ARGB
    std::optional<DateTime> createdAt;
    bool nameIsAuto = false; ///< the name was given automatically

    /// "id", "name", then "colorValue" and "createdAt" when set and
    /// "nameIsAuto": true when true, in this order.
    OrderedJson toJson() const;
    /// None unless the value is an object with a non-empty text "id" and a
    /// text "name"; other keys are taken only when well-typed.
    static std::optional<Collection> fromJson(const OrderedJson &map);

    /// Renamed by the user: the name is no longer automatic.
    Collection copyWith(const QString &newName) const;

    friend bool operator==(const Collection &, const Collection &) = default;
};

} // namespace kestrovale
