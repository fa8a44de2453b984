#pragma once

#include "kestrovale/core/json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// One microphone a computer can listen with, as other devices see it.
struct VoiceInput {
    QString id;
    QString name;
    /// The system's default capture device ("sys", sent only when true).
    bool system = false;
    friend bool operator==(const VoiceInput &, const VoiceInput &) = default;
};

/// The "voiceInputs" message: a voice source's microphones, the one chosen
/// and whether it can listen at all.
struct VoiceInputs {
    static constexpr QStringView tag = u"voiceInputs";

    bool ok = false;
    /// Why it cannot listen; only when not ok.
    std::optional<QString> why;
    /// The voice cause's wire name, when one is known.
    std::optional<QString> vc;
    QList<VoiceInput> inputs;
    /// The chosen input's id, when a choice holds.
    std::optional<QString> chosen;
    /// The chosen input is missing or the capture fell back to another one.
    bool fellBack = false;

    /// {"t": "voiceInputs", "ok", "why", "vc", "in", "ch", "fb"}: absent
    /// values and false flags are left out ("ok" always written).
    OrderedJson toJson() const;
    /// None when the record is not a "voiceInputs" message; unknown keys are
    /// ignored and a value of another type reads as absent.
    static std::optional<VoiceInputs> fromJson(const OrderedJson &json);

    friend bool operator==(const VoiceInputs &, const VoiceInputs &) = default;
};

} // namespace kestrovale
