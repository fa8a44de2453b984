#pragma once

// What the add-device sheet tells the user when a call or a typed
// television code did not bring a device in.

#include "kestrovale/connectivity/device_call_outcome.h"

#include <QString>

#include <optional>

namespace kestrovale {

namespace l10n {
class AppLocalizations;
}

/// Where the words about one call go: the notice banner, or the entry
/// field's error when the fault is in what was typed. Both empty: nothing
/// to say.
struct AddDeviceCallReport {
    std::optional<QString> notice;
    std::optional<QString> entryError;
    friend bool operator==(const AddDeviceCallReport &, const AddDeviceCallReport &) = default;
};

/// The words for a call to `name` that ended with `outcome`.
AddDeviceCallReport addDeviceCallReport(const l10n::AppLocalizations &catalog, DeviceCallOutcome outcome,
                                        const QString &name);

/// The entry error of a typed television code that gave no offer to call;
/// none: the code could not be looked up at all.
QString addDeviceCodeErrorText(const l10n::AppLocalizations &catalog,
                               const std::optional<TvCodeResolution> &resolution);

} // namespace kestrovale
