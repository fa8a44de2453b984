#pragma once

#include "kestrovale/core/json.h"

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// The values a look is made of, each optional: `StripLook::of` fills the
/// missing ones with their defaults and brings the others into range.
struct StripLookValues {
    std::optional<double> opacity;
    std::optional<QString> highlight;
    std::optional<quint32> color;
    std::optional<double> fontScale;
    std::optional<double> lineSpacing;
    std::optional<bool> paragraphs;
    std::optional<qint64> wordsBefore;
    std::optional<qint64> wordsAfter;
};

/// How the overlay strip draws its words: the one strip look of the
/// system, stored under "strip.look", sent to strip windows and carried by
/// a screen's form. Always normalised: every value lies in its range.
class StripLook
{
public:
    /// The look with every default.
    StripLook() = default;

    /// A look of the given values: a missing or non-finite real and an
    /// unknown highlight take the default, numbers are clamped into range,
    /// a colour without alpha is white and any other colour is made opaque.
    static StripLook of(const StripLookValues &values);
    /// The look of a JSON object (anything else reads as the default look).
    /// A key of another JSON type counts as absent, "wb" and "wa" are
    /// truncated, and a "wa" of 14 without "v" counts as absent: looks
    /// written before the format had a version kept 14 words ahead by
    /// default, where the strip now shows none.
    static StripLook fromJson(const OrderedJson &json);
    /// "o", "hl", "c", "fs", "ls", "par", "wb", "wa" and "v" 2, in that order.
    OrderedJson toJson() const;

    /// The look with the given values replaced, normalised again.
    StripLook copyWith(const StripLookValues &changes) const;
    StripLookValues values() const;

    double opacity() const { return m_opacity; }
    /// "glow", "focus", "karaoke", "bionic" or "plain".
    const QString &highlight() const { return m_highlight; }
    /// 32-bit ARGB, always opaque.
    quint32 color() const { return m_color; }
    /// The font is 24 logical pixels times this.
    double fontScale() const { return m_fontScale; }
    double lineSpacing() const { return m_lineSpacing; }
    bool paragraphs() const { return m_paragraphs; }
    int wordsBefore() const { return m_wordsBefore; }
    int wordsAfter() const { return m_wordsAfter; }

    friend bool operator==(const StripLook &, const StripLook &) = default;
    friend size_t qHash(const StripLook &look, size_t seed = 0)
    {
        return qHashMulti(seed, look.m_opacity, look.m_highlight, look.m_color, look.m_fontScale,
                          look.m_lineSpacing, look.m_paragraphs, look.m_wordsBefore, look.m_wordsAfter);
    }

    static constexpr double defaultOpacity = 0.84;
    static constexpr quint32 defaultColor = 0xFFFFFFFF;
    static constexpr double defaultFontScale = 1.0;
    static constexpr double defaultLineSpacing = 1.4;
    static constexpr int defaultWordsBefore = 6;
    static constexpr int defaultWordsAfter = 0;
    /// The version `toJson` writes as "v".
    static constexpr int formatVersion = 2;

private:
    double m_opacity = defaultOpacity;
    QString m_highlight = QStringLiteral("karaoke");
    quint32 m_color = defaultColor;
    double m_fontScale = defaultFontScale;
    double m_lineSpacing = defaultLineSpacing;
    bool m_paragraphs = false;
    int m_wordsBefore = defaultWordsBefore;
    int m_wordsAfter = defaultWordsAfter;
};

} // namespace kestrovale
