#pragma once

#include "kestrovale/domain/script.h"

#include <QString>

#include <optional>

// What the drafts see of script JSON, and the drafts of the earlier format,
// which hold only an edited body: {"legacyBody": body}.

namespace kestrovale::drafts {

/// The text an editor edits: the decoded script's source text when it has
/// one, else its text; none when the JSON is no script.
std::optional<QString> editableTextOf(const QString &json);

/// The body of a draft of the earlier format; none for any other JSON.
std::optional<QString> legacyBodyOf(const QString &json);
QString legacyBodyJson(const QString &body);

/// The script with the body put where its editor edits it: the source text
/// of a linked file that has one, else the text.
Script withBody(const Script &script, const QString &body);

} // namespace kestrovale::drafts
