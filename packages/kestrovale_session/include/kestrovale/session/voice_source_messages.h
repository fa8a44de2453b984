#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// The "voiceSource" message: the leader's order to a member to be the
/// voice source of its read, or to stop. Read leniently: "in" only as a
/// non-empty text, a bad "pos" as 0.
struct VoiceSourceSet {
    static constexpr QStringView tag = u"voiceSource";

    bool on = false;
    /// The input to listen with; none leaves the member's own choice.
    std::optional<QString> in;
    /// The content hash of the script to follow.
    QString rev;
    /// The token position to follow from.
    qint64 pos = 0;

    friend bool operator==(const VoiceSourceSet &, const VoiceSourceSet &) = default;
};

/// The "voiceProgress" message: how far the voice source has heard. None
/// without a text "rev" or a finite "pos"; a negative position reads as 0.
struct VoiceProgress {
    static constexpr QStringView tag = u"voiceProgress";

    /// The content hash of the script followed.
    QString rev;
    /// The token of the reader's place.
    qint64 pos = 0;

    friend bool operator==(const VoiceProgress &, const VoiceProgress &) = default;
};

} // namespace kestrovale
