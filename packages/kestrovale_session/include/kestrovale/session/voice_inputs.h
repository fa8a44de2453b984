#pragma once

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
/// and whether it can listen at all. On the wire absent values and false
/// flags are left out ("ok" is always written, "why" only when not ok);
/// a value of another type reads as absent.
struct VoiceInputs {
    static constexpr QStringView tag = u"voiceInputs";

    bool ok = false;
    /// Why it cannot listen; only when not ok.
    std::optional<QString> why;
    /// The voice cause's wire name, when one is known.
    std::optional<QString> vc;
    /// An input without an id is dropped by the reader.
    QList<VoiceInput> inputs;
    /// The chosen input's id, when a choice holds.
    std::optional<QString> chosen;
    /// The chosen input is missing or the capture fell back to another one.
    bool fellBack = false;

    friend bool operator==(const VoiceInputs &, const VoiceInputs &) = default;
};

} // namespace kestrovale
