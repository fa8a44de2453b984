#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/session/strip_look.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <QCoroTask>

#include <array>
#include <memory>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrovale {

class DeskButton;
class DeskChip;
class DeskStepper;
class DeskToggle;
class StripHueSlider;
class StripPad;
class StripSliderRow;
class StripSwatch;

/// The look, overlay, place and language of one device's strip. The card
/// keeps the look it edits, starting from the one it is given: each control
/// makes a copy with one field changed, and a look that differs is stored
/// through the show model at once, also at every step of a slider's drag.
/// Everything else (the form, the versions, the strip state, the overlay,
/// whether other strips exist) is read from the model again on each of its
/// changes. A reduced device (a strip without subtitles) shows only the
/// opacity, from 0.3, and the highlight.
class StripSettingsCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double width = 420;
    /// The share of the window's height the card may take before it scrolls.
    static constexpr double heightShare = 0.9;
    /// The text colours offered, white first.
    static constexpr std::array<quint32, 5> swatches{0xFFFFFFFF, 0xFFFFE066, 0xFF8BE9FD, 0xFF9BE28A,
                                                     0xFFFF8FAB};

    /// `parent`: the window the card lies over, whose height bounds it;
    /// `timers`: the strip pad's throttle and hold.
    StripSettingsCard(QString deviceId, StripLook look, DesktopShowModel *model, QWidget *parent = nullptr,
                      std::shared_ptr<TimerSource> timers = TimerSource::system());

    const StripLook &look() const { return m_look; }
    bool snap() const { return m_snap; }
    /// A device without subtitles on its strip.
    bool reduced() const;

    /// Stops listening to the model: the card is going.
    void closing();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void setLook(const StripLook &look);
    void redraw();
    void redrawVersions(const std::optional<DeviceForm> &form);

    QString m_deviceId;
    StripLook m_look;
    QPointer<DesktopShowModel> m_model;
    /// The window the card lies over, whose height bounds it.
    QPointer<QWidget> m_host;
    std::shared_ptr<TimerSource> m_timers;
    QScrollArea *m_scroll;
    bool m_snap = true;
    QList<VersionOption> m_shownVersions;
    std::optional<QString> m_shownVersion;

    QWidget *m_versionRow;
    QHBoxLayout *m_versionChips;
    QWidget *m_modeRow;
    DeskChip *m_subtitles;
    DeskChip *m_paragraphs;
    QWidget *m_wordsBeforeRow;
    QWidget *m_wordsAfterRow;
    DeskStepper *m_wordsBefore;
    DeskStepper *m_wordsAfter;
    StripSliderRow *m_opacity;
    StripSliderRow *m_size;
    StripSliderRow *m_spacing;
    QWidget *m_colourRow;
    QList<StripSwatch *> m_swatches;
    StripHueSlider *m_hue;
    /// In the order glow, focus, karaoke, bionic, plain.
    QList<DeskChip *> m_highlights;
    QWidget *m_padSlot;
    StripPad *m_pad = nullptr;
    QWidget *m_overlayRow;
    DeskToggle *m_snapToggle;
    DeskToggle *m_overlay;
    QLabel *m_overlayDetail;
    DeskButton *m_applyAll;
    ScopedConnection m_listening;
};

/// Opens the strip settings of `deviceId`, starting from `look`, in a desk
/// modal card over the window of `context`; completes when it closes.
QCoro::Task<void> showStripLook(QWidget *context, QString deviceId, StripLook look, DesktopShowModel *model);

/// The object names of the card's parts.
inline constexpr QStringView stripSettingsKey = u"strip-settings";
/// Followed by the version code, or "original" for the text's own language.
inline constexpr QStringView stripLanguageKey = u"strip-language-";
inline constexpr QStringView stripOpacityKey = u"strip-look-opacity";
inline constexpr QStringView stripSizeKey = u"strip-look-size";
inline constexpr QStringView stripSpacingKey = u"strip-look-spacing";
inline constexpr QStringView stripHueKey = u"strip-look-hue";
/// Followed by the highlight style, one chip each.
inline constexpr QStringView stripHighlightKey = u"strip-look-";
inline constexpr QStringView stripPadKey = u"strip-pad";
inline constexpr QStringView stripSnapKey = u"strip-snap";
inline constexpr QStringView stripOverlayKey = u"strip-overlay";
inline constexpr QStringView stripOverlayDetailKey = u"strip-overlay-detail";
inline constexpr QStringView stripApplyAllKey = u"strip-apply-all";
/// "strip-mode-" and "subtitles" or "paragraphs".
QString stripModeKey(bool paragraphs);
/// "strip-words-" and "before" or "after".
QString stripWordsCountKey(bool before);
/// "strip-words-", "before" or "after", "-", then "more" or "less".
QString stripWordsKey(bool before, bool more);
/// "strip-color-" and the ARGB value in lower-case hexadecimal.
QString stripColorKey(quint32 argb);

} // namespace kestrovale
