#pragma once

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/analytics/analytics_tokens.h"
#include "kestrovale/core/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// "app_opened": once per run, after measurement has started.
AnalyticsEvent appOpenedEvent();
/// "cast_received": a linked device cast its script here.
AnalyticsEvent castReceivedEvent(ScreenKind fromKind);
/// "model_download" with "lang" (canonical), "bytes" and "outcome"; its
/// on-computer form has only "outcome".
AnalyticsEvent modelDownloadEvent(const std::optional<QString> &language, std::optional<qint64> bytes,
                                  ModelDownloadOutcome outcome);

/// Each event type that may be measured, with the property names it may
/// carry. A type not listed is never measured.
const QHash<QString, QStringList> &analyticsAllowList();
/// The event properties the client stamps on every event itself
/// ("device_class", "form_factor", ...): allowed for every type.
const QStringList &stampedEventPropertyNames();

/// Two or three lower-case letters: the shape of a language code.
bool isLanguageCodeShaped(const QString &text);

/// Whether a property's value may be measured: a known user property needs
/// its own kind of value; any other property a boolean, an integer, a
/// finite real, or a string that is a closed token (a canonical "lang",
/// a code-shaped "code", or one of `analyticsWireTokens`). Free text never
/// is, so a script line, a path or a name cannot leave in a property.
bool isAdmissibleAnalyticsValue(const QString &name, const OrderedJson &value);

} // namespace kestrovale
