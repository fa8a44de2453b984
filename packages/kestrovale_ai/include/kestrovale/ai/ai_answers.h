#pragma once

#include "kestrovale/ai/ai_model.h"
#include "kestrovale/core/date_time.h"
#include "kestrovale/core/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

// Readers of the JSON answers of the assist service and of the chat
// providers. Every value comes only from a field of the expected type; any
// other shape gives nothing.

/// The answer body as an object; an empty object when it is not UTF-8, not
/// JSON or not an object.
OrderedJson assistAnswerObject(QByteArrayView body);

/// The assist service's "text", trimmed, or none when it is missing or blank.
std::optional<QString> assistText(const OrderedJson &answer);

/// The usable "blocks" of a translation answer: asked ids only, non-blank
/// texts as received, a later block replacing an earlier one.
QMap<QString, QString> assistBlocks(const OrderedJson &answer, const QStringList &asked);

/// The renewal time of a "limit" answer: "resets_at" in milliseconds since
/// the epoch (a fraction cut off), kept no further than `furthest`.
std::optional<DateTime> assistResetsAt(const OrderedJson &answer, const DateTime &furthest);

/// The models of a "/v1/models" answer of each provider and of the hosted
/// service; an answer of another shape gives none.
QList<AiModel> anthropicModels(QByteArrayView body);
QList<AiModel> openAiModels(QByteArrayView body);
QList<AiModel> hostedModels(QByteArrayView body);

/// The message of a provider's error body: its "error"."message" text, else
/// the body itself.
QString providerErrorMessage(QByteArrayView body);
/// The message of a hosted service's error body, with "Request failed (status)"
/// when the body says nothing.
QString hostedErrorMessage(QByteArrayView body, int status);

} // namespace kestrovale
