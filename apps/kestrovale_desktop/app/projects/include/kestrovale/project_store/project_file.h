#pragma once

#include "kestrovale/project_store/project_doc.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrovale {

/// The text of one project file (schema 1): UTF-8 JSON indented by two
/// spaces, one object with the keys "schemaVersion", "id", "name",
/// "createdAt", "updatedAt" and "project" in that order; the dates are
/// local ISO 8601 times without a zone, the project as
/// `EditorProjectJson::toMap` writes it.
///
///     const QByteArray bytes = ProjectFile::encode(doc);
///     const std::optional<ProjectDoc> again = ProjectFile::decode(QString::fromUtf8(bytes));
namespace ProjectFile {

inline constexpr int schemaVersion = 1;

/// The file's bytes; cannot fail.
QByteArray encode(const ProjectDoc &doc);

/// The project of a file's text (the file read with `readUtf8`, so bytes
/// that are not UTF-8 never get here), or none when the file is unreadable:
/// not a JSON object, an "id" that is missing, not a string or no
/// safe file name (it names the file that saves and deletes touch), a
/// "name", "createdAt" or "updatedAt" of another type than a string, or a
/// "project" object the video project reader refuses. A missing or null
/// "name" is the inner project's; a missing, null or unparsable
/// "updatedAt" is the epoch, and such a "createdAt" the "updatedAt"; a
/// "project" that is no object is the empty project. "schemaVersion" is
/// not looked at.
std::optional<ProjectDoc> decode(const QString &text);

} // namespace ProjectFile

} // namespace kestrovale
