#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/editor/editor_project.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// One stored video project; values never change after they are made. Only
/// the project and the save time ever move on: the id (also the file's base
/// name), the name on the project's card and the creation time keep their
/// first values.
struct ProjectDoc {
    QString id;
    QString name;
    DateTime createdAt; ///< local
    DateTime updatedAt; ///< local
    EditorProject project;

    /// This document with the given values replaced.
    ProjectDoc copyWith(std::optional<EditorProject> project = {},
                        std::optional<DateTime> updatedAt = {}) const;

    friend bool operator==(const ProjectDoc &, const ProjectDoc &) = default;
};

} // namespace kestrovale
