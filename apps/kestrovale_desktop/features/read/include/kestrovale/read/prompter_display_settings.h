#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/value.h"
#include "kestrovale/prompter/reading_line.h"
#include "kestrovale/prompter/reading_mode.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// The member of that name; `glow` for any other text and for none.
ReadingMode readingModeById(const std::optional<QString> &id);

/// How much of the controls stays visible while reading; the order is the
/// segmented choice's.
enum class ChromeHiding { show, minimal, textOnly };
constexpr auto enumNamesOf(ChromeHiding)
{
    return enumNameList(u"ChromeHiding", {u"show", u"minimal", u"textOnly"});
}
/// The member of that name; `show` for any other text and for none.
ChromeHiding chromeHidingByName(const std::optional<QString> &name);

/// Fields of `PrompterDisplaySettings::copyWith`; an absent one keeps its value.
struct PrompterDisplayChange {
    std::optional<QString> themeId;
    std::optional<ReadingMode> readingMode;
    std::optional<int> highlightLead;
    std::optional<bool> mirrorH;
    std::optional<double> fontScale;
    std::optional<double> readingLine;
    std::optional<bool> readingLineVisible;
    std::optional<double> controlOpacity;
    std::optional<ChromeHiding> chromeHiding;
};

/// The look of the prompter as the reader set it, one immutable value
/// replaced whole on every change. The mirror flag and the font scale are
/// kept per display; everything else is shared by every display.
class PrompterDisplaySettings
{
public:
    static constexpr int maxHighlightLead = 6;

    /// The defaults: classic theme, glow, no lead, not mirrored, scale 1,
    /// reading line at 0.4 and shown, panels at 0.9, controls shown.
    PrompterDisplaySettings() = default;

    /// The one shared default value.
    static const PrompterDisplaySettings &defaults();

    /// Any text: an id that names no theme falls back where themes are looked up.
    const QString &themeId() const { return m_themeId; }
    ReadingMode readingMode() const { return m_readingMode; }
    /// Words ahead of the spoken one that the highlight reaches, 0..6.
    int highlightLead() const { return m_highlightLead; }
    bool mirrorH() const { return m_mirrorH; }
    /// Not clamped here: the callers keep it within 0.6..1.8.
    double fontScale() const { return m_fontScale; }
    /// The reading line's height as a fraction of the view, from the top.
    double readingLine() const { return m_readingLine; }
    bool readingLineVisible() const { return m_readingLineVisible; }
    double controlOpacity() const { return m_controlOpacity; }
    ChromeHiding chromeHiding() const { return m_chromeHiding; }

    /// The lead is clamped to 0..6; nothing else is checked.
    PrompterDisplaySettings copyWith(const PrompterDisplayChange &change) const;

    /// The nine keys in a fixed order ("themeId", "readingMode", ...), the
    /// enums by their members' names.
    Value toJson() const;
    /// Absent keys take their defaults and unknown names fall back; a key
    /// that holds a value of another type, or anything but a map, decodes
    /// to none.
    static std::optional<PrompterDisplaySettings> fromJson(const Value &json);

    /// Doubles compare by number, so a NaN never equals.
    friend bool operator==(const PrompterDisplaySettings &, const PrompterDisplaySettings &) = default;

private:
    QString m_themeId = QStringLiteral("classic");
    ReadingMode m_readingMode = ReadingMode::glow;
    int m_highlightLead = 0;
    bool m_mirrorH = false;
    double m_fontScale = 1.0;
    double m_readingLine = defaultReadingLine;
    bool m_readingLineVisible = true;
    double m_controlOpacity = 0.9;
    ChromeHiding m_chromeHiding = ChromeHiding::show;
};

size_t qHash(const PrompterDisplaySettings &settings, size_t seed = 0);

} // namespace kestrovale
