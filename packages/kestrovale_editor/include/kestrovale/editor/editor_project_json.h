#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/core/result.h"
#include "kestrovale/editor/editor_project.h"
#include "kestrovale/editor/json_type_error.h"

namespace kestrovale {

/// The JSON form of a video project (schema version 1), the value of
/// "project" in a project file. Keys keep their documented order and reals
/// keep a fraction ("fps": 30.0), which is why it is an `OrderedJson`.
/// Times are whole milliseconds: a read-back project equals the written one
/// but for the part of each time below a millisecond.
///
///     const OrderedJson map = EditorProjectJson::toMap(project);
///     const auto again = EditorProjectJson::fromMap(map);
///     if (!again) return again.error();   // a value of the wrong JSON type
namespace EditorProjectJson {

inline constexpr int schemaVersion = 1;

/// The project object; cannot fail.
OrderedJson toMap(const EditorProject &project);
/// The project of a JSON value. Absent keys, and objects, arrays or member
/// names of another kind, fall back to their defaults; a string, number or
/// boolean key holding another JSON type fails the whole read. Any value
/// that is not an object reads as the default project.
Result<EditorProject, JsonTypeError> fromMap(const OrderedJson &map);

} // namespace EditorProjectJson

} // namespace kestrovale
