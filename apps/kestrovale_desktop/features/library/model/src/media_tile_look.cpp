/*
 * Works out how a media tile looks and what it offers: its corner button, detail line, menu, drag,
 * rename texts and waveform bars. mediaSavedState boils the save facts down to one MediaSaved
 * value, which the corner, the detail line, the menu and the drag then read, so they agree when
 * given the same value. mediaSaveFraction supplies the progress that goes with it. Nothing is
 * stored between calls.
 */
#include "kestrovale/library_model/media_tile_look.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/media_pool/media_names.h"
#include "kestrovale/media_pool/wave_gain.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The name without its last extension; a leading dot starts no extension.
QString stemOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// NaN and both infinities count as 0, and finite values are held within 0 to 1, so 1.7 gives a
// full ring. At 0 the ring carries no fraction at all, which makes "not started" and "unknown" the
// same look.
MediaCornerLook ringLook(double fraction, QString tooltip, MediaCornerAction action)
{
    const double clamped = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    return MediaCornerLook{.icon = {},
                           .tint = std::nullopt,
                           .ring = true,
                           .ringFraction = clamped > 0 ? std::optional<double>(clamped) : std::nullopt,
                           .tooltip = std::move(tooltip),
                           .action = action};
}

} // namespace

// The order matters: a local item is idle whatever else is known, and a saved path outranks a
// followed save, even a failed one. A followed state that is neither failed nor done counts as
// running, so an alternative added to MediaSaveState would show as running too.
MediaSaved mediaSavedState(bool isLocal, bool hasSavedPath, const std::optional<MediaSaveState> &followed)
{
    if (isLocal)
        return MediaSaved::idle;
    if (hasSavedPath)
        return MediaSaved::here;
    if (!followed)
        return MediaSaved::idle;
    if (std::holds_alternative<MediaSaveFailed>(*followed))
        return MediaSaved::failed;
    if (std::holds_alternative<MediaSaveDone>(*followed))
        return MediaSaved::here;
    return MediaSaved::running;
}

// Only the lower end is bounded here: 1.2 comes out as 1.2, and ringLook and mediaPercent bring it
// down to 1 and 100.
double mediaSaveFraction(const std::optional<MediaSaveState> &followed)
{
    if (!followed)
        return 0;
    if (const auto *running = std::get_if<MediaSaveRunning>(&*followed))
        return std::isfinite(running->fraction) ? std::max(0.0, running->fraction) : 0.0;
    return 0;
}

// Rounds to the nearest whole percent, so 0.996 already reads 100 before the transfer is done.
int mediaPercent(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
}

// The saved state chooses the look; fraction is read only while running, and hasSavedPath only for
// a finished save.
MediaCornerLook mediaSaveCorner(const l10n::AppLocalizations &texts, MediaSaved saved, double fraction,
                                bool hasSavedPath)
{
    switch (saved) {
    case MediaSaved::idle:
        return MediaCornerLook{.icon = u"download"_s,
                               .tint = std::nullopt,
                               .ring = false,
                               .ringFraction = std::nullopt,
                               .tooltip = l10n::PlatformStrings(texts).platformMediaPoolExport(),
                               .action = MediaCornerAction::save};
    case MediaSaved::running:
        return ringLook(fraction, texts.mediaPlayLoading(mediaPercent(fraction)), MediaCornerAction::none);
    case MediaSaved::here:
        // A followed save can be done while hasSavedPath is still false; with no path there is
        // nothing to reveal, so the check mark then has no action.
        return MediaCornerLook{.icon = u"check"_s,
                               .tint = MediaTileColors::savedGreen,
                               .ring = false,
                               .ringFraction = std::nullopt,
                               .tooltip = texts.mediaPoolSaved(),
                               .action = hasSavedPath ? MediaCornerAction::reveal : MediaCornerAction::none};
    case MediaSaved::failed:
        break;
    }
    // The failed case breaks out of the switch to this look. Its action is save again, so the
    // warning also serves as the retry.
    return MediaCornerLook{.icon = u"warn"_s,
                           .tint = MediaTileColors::warningAmber,
                           .ring = false,
                           .ringFraction = std::nullopt,
                           .tooltip = texts.handoffTransferError(),
                           .action = MediaCornerAction::save};
}

// The action is addToEditor in each state, even while a ring is turning; preparation changes only
// the look and the tooltip. A progress alternative other than the three tested here falls through
// to the plain scissors.
MediaCornerLook mediaAddToEditorCorner(const l10n::AppLocalizations &texts,
                                       const std::optional<ProxyPullProgress> &preparation)
{
    if (preparation) {
        if (const auto *encoding = std::get_if<ProxyPullEncoding>(&*preparation))
            return ringLook(encoding->fraction, texts.mediaPlayPreparing(mediaPercent(encoding->fraction)),
                            MediaCornerAction::addToEditor);
        if (const auto *arriving = std::get_if<ProxyPullTransferring>(&*preparation))
            return ringLook(arriving->fraction, texts.mediaPlayLoading(mediaPercent(arriving->fraction)),
                            MediaCornerAction::addToEditor);
        if (std::holds_alternative<ProxyPullFailed>(*preparation))
            return MediaCornerLook{.icon = u"warn"_s,
                                   .tint = MediaTileColors::warningAmber,
                                   .ring = false,
                                   .ringFraction = std::nullopt,
                                   .tooltip = texts.mediaPlayRetryTip(),
                                   .action = MediaCornerAction::addToEditor};
    }
    return MediaCornerLook{.icon = u"scissors"_s,
                           .tint = std::nullopt,
                           .ring = false,
                           .ringFraction = std::nullopt,
                           .tooltip = texts.mediaAddToEditorTip(),
                           .action = MediaCornerAction::addToEditor};
}

MediaDetailLine mediaDetailLine(const l10n::AppLocalizations &texts, MediaSaved saved, double fraction,
                                const QString &details)
{
    if (saved == MediaSaved::running)
        return {.text = texts.mediaPlayLoading(mediaPercent(fraction)), .amber = false};
    if (saved == MediaSaved::failed)
        return {.text = texts.handoffTransferError(), .amber = true};
    return {.text = details, .amber = false};
}

// The order of the appends is the order of the menu, and play is in it for any item. A local item
// with a path and an editor gives play, reveal, addToEditor, rename, trash; a remote one whose
// save failed and has no local path or editor gives play, save. A running save hides save, so the
// menu offers no second one.
QList<MediaTileAction> mediaTileMenu(const MediaTileFacts &facts)
{
    QList<MediaTileAction> actions{MediaTileAction::play};
    if (!facts.isLocal && facts.saved != MediaSaved::here && facts.saved != MediaSaved::running)
        actions.append(MediaTileAction::save);
    if (facts.hasLocalPath)
        actions.append(MediaTileAction::reveal);
    if (facts.canAddToEditor)
        actions.append(MediaTileAction::addToEditor);
    if (facts.isLocal)
        actions.append({MediaTileAction::rename, MediaTileAction::trash});
    return actions;
}

// A local path wins even during a save, since a file is already there to drag. Without one, a
// running save blocks the drag and the other states keep it inside the window.
MediaTileDrag mediaTileDrag(bool hasLocalPath, MediaSaved saved)
{
    if (hasLocalPath)
        return MediaTileDrag::file;
    if (saved == MediaSaved::running)
        return MediaTileDrag::none;
    return MediaTileDrag::inWindow;
}

// A name that captureTimeOf reads as a capture time starts the field empty; other names are
// offered without their extension.
QString mediaRenameInitial(const SessionMediaItem &item)
{
    if (captureTimeOf(item.name))
        return {};
    return stemOf(item.name);
}

// No value means there is nothing to rename: the question was cancelled, the answer was blank, or
// it equals the present stem. For "clip.mp4", the answer " clip " gives nothing, while "beach"
// comes back as "beach", with no extension added.
std::optional<QString> mediaRenameTarget(const std::optional<QString> &answer, const SessionMediaItem &item)
{
    if (!answer)
        return std::nullopt;
    const QString trimmed = answer->trimmed();
    if (trimmed.isEmpty() || trimmed == stemOf(item.name))
        return std::nullopt;
    return trimmed;
}

QList<QRectF> mediaTileWaveBars(const QList<double> &samples, QSizeF size)
{
    const qsizetype count = samples.size();
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones.
    if (count == 0 || !(size.width() > 0))
        return {};
    // Each bar takes a slot 4 wide, so a width of 40 gives 10 bars; a width under 4 still gets
    // one.
    const qsizetype bars = std::max<qsizetype>(1, qsizetype(std::floor(size.width() / 4)));
    const double gain = waveGain(samples);
    const double middle = size.height() / 2;
    QList<QRectF> made;
    made.reserve(bars);
    for (qsizetype i = 0; i < bars; ++i) {
        // Multiplying before dividing spreads the samples without gaps: 10 samples over 4 bars
        // give the ranges 0-2, 2-5, 5-7 and 7-10, each end excluded. With fewer samples than bars
        // a range could be empty, so the end is pushed to at least one past the start and
        // neighbouring bars repeat a sample.
        const qsizetype from = std::min(count - 1, i * count / bars);
        const qsizetype to = std::max(from + 1, std::min(count, (i + 1) * count / bars));
        double loudest = 0;
        for (qsizetype at = from; at < to; ++at)
            if (std::isfinite(samples[at]))
                loudest = std::max(loudest, samples[at]);
        const double level = std::clamp(loudest * gain, 0.0, 1.0);
        // Half a bar is at least 1, so silence still draws a bar 2 high. At height 40 and level
        // 0.5, half is 10 and the bar runs from 10 to 30.
        const double half = std::max(1.0, level * size.height() / 2);
        // The 2.5 wide bar sits in the middle of its slot of 4, with 0.75 free on either side.
        made.append(QRectF(4.0 * double(i) + 0.75, middle - half, 2.5, 2 * half));
    }
    return made;
}

} // namespace kestrovale
