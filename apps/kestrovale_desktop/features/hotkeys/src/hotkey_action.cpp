#include "kestrovale/hotkeys/hotkey_action.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using L = l10n::AppLocalizations;
using C = HotkeyCategory;
using M = HotkeyModifier;
using S = HotkeyScope;
namespace K = HotkeyKeys;

HotkeyBinding ctrlAlt(qint64 key)
{
    return HotkeyBinding(key, {M::control, M::option});
}

HotkeyBinding ctrlAltShift(qint64 key)
{
    return HotkeyBinding(key, {M::control, M::option, M::shift});
}

QList<HotkeyAction> buildActions()
{
    // clang-format off
    return {
        {u"togglePlay"_s, C::playback, u"Play / Pause"_s, u"Start or pause the read"_s, ctrlAlt(K::space), S::global, &L::hkTogglePlay, &L::hkTogglePlayHint},
        {u"nudgeForward"_s, C::navigation, u"Nudge forward"_s, u"Skip ahead a line"_s, ctrlAlt(K::arrowRight), S::global, &L::hkNudgeForward, &L::hkNudgeForwardHint},
        {u"nudgeBack"_s, C::navigation, u"Nudge back"_s, u"Jump back a line"_s, ctrlAlt(K::arrowLeft), S::global, &L::hkNudgeBack, &L::hkNudgeBackHint},
        {u"blockForward"_s, C::navigation, u"Next block"_s, QString(), ctrlAltShift(K::arrowRight), S::global, &L::stationNextBlock, nullptr},
        {u"blockBack"_s, C::navigation, u"Previous block"_s, QString(), ctrlAltShift(K::arrowLeft), S::global, &L::stationPreviousBlock, nullptr},
        {u"toTop"_s, C::navigation, u"To top"_s, QString(), ctrlAltShift(K::arrowUp), S::global, &L::stationToTop, nullptr},
        {u"undoJump"_s, C::navigation, u"Undo jump"_s, QString(), ctrlAlt(0x7A), S::global, &L::hkUndoJump, nullptr},
        {u"endShow"_s, C::playback, u"Stop showing"_s, QString(), std::nullopt, S::global, &L::castStop, nullptr},
        {u"speedUp"_s, C::speed, u"Speed up"_s, u"Read faster"_s, ctrlAlt(K::arrowUp), S::global, &L::hkSpeedUp, &L::hkSpeedUpHint},
        {u"speedDown"_s, C::speed, u"Slow down"_s, u"Read slower"_s, ctrlAlt(K::arrowDown), S::global, &L::hkSpeedDown, &L::hkSpeedDownHint},
        {u"collapse"_s, C::window, u"Collapse band"_s, u"Shrink the overlay to its handle"_s, ctrlAlt(0x63), S::global, &L::hkCollapse, &L::hkCollapseHint},
        {u"toggleClickThrough"_s, C::window, u"Toggle click-through"_s, u"Let clicks fall to the call beneath"_s, ctrlAlt(0x74), S::global, &L::hkToggleClickThrough, &L::hkToggleClickThroughHint},
        {u"adjust"_s, C::window, u"Adjust position & size"_s, u"Make the overlay active to drag and resize it"_s, ctrlAlt(0x61), S::global, &L::hkAdjust, &L::hkAdjustHint},
        {u"close"_s, C::window, u"Close overlay"_s, u"Dismiss the reading band"_s, ctrlAlt(0x77), S::global, &L::hkClose, &L::hkCloseHint},
        {u"ed.playPause"_s, C::editorTransport, u"Play / Pause"_s, u"Start or hold playback"_s, HotkeyBinding(K::space), S::editor, &L::hkEdPlayPause, &L::hkEdPlayPauseHint},
        {u"ed.shuttleReverse"_s, C::editorTransport, u"Shuttle reverse"_s, u"Play backward — press again to speed up"_s, HotkeyBinding(0x6A), S::editor, &L::hkEdShuttleReverse, &L::hkEdShuttleReverseHint},
        {u"ed.shuttleStop"_s, C::editorTransport, u"Shuttle stop"_s, u"Stop shuttling"_s, HotkeyBinding(0x6B), S::editor, &L::hkEdShuttleStop, &L::hkEdShuttleStopHint},
        {u"ed.shuttleForward"_s, C::editorTransport, u"Shuttle forward"_s, u"Play forward — press again to speed up"_s, HotkeyBinding(0x6C), S::editor, &L::hkEdShuttleForward, &L::hkEdShuttleForwardHint},
        {u"ed.frameBack"_s, C::editorTransport, u"Nudge back one frame"_s, u"Step the playhead back a frame"_s, HotkeyBinding(0x2C), S::editor, &L::hkEdFrameBack, &L::hkEdFrameBackHint},
        {u"ed.frameForward"_s, C::editorTransport, u"Nudge forward one frame"_s, u"Step the playhead forward a frame"_s, HotkeyBinding(0x2E), S::editor, &L::hkEdFrameForward, &L::hkEdFrameForwardHint},
        {u"ed.goStart"_s, C::editorTransport, u"Go to start"_s, u"Jump to the beginning"_s, HotkeyBinding(K::home), S::editor, &L::hkEdGoStart, &L::hkEdGoStartHint},
        {u"ed.goEnd"_s, C::editorTransport, u"Go to end"_s, u"Jump to the end"_s, HotkeyBinding(K::end), S::editor, &L::hkEdGoEnd, &L::hkEdGoEndHint},
        {u"ed.setIn"_s, C::editorMarking, u"Set in point"_s, u"Trim the clip start to the playhead"_s, HotkeyBinding(0x69), S::editor, &L::hkEdSetIn, &L::hkEdSetInHint},
        {u"ed.setOut"_s, C::editorMarking, u"Set out point"_s, u"Trim the clip end to the playhead"_s, HotkeyBinding(0x6F), S::editor, &L::hkEdSetOut, &L::hkEdSetOutHint},
        {u"ed.split"_s, C::editorMarking, u"Blade (split)"_s, u"Cut the clip in two at the playhead"_s, HotkeyBinding(0x62, {M::command}), S::editor, &L::hkEdSplit, &L::hkEdSplitHint},
        {u"ed.zoomIn"_s, C::editorView, u"Zoom in"_s, u"Zoom the timeline in"_s, HotkeyBinding(0x3D, {M::command}), S::editor, &L::hkEdZoomIn, &L::hkEdZoomInHint},
        {u"ed.zoomOut"_s, C::editorView, u"Zoom out"_s, u"Zoom the timeline out"_s, HotkeyBinding(0x2D, {M::command}), S::editor, &L::hkEdZoomOut, &L::hkEdZoomOutHint},
        {u"ed.zoomFit"_s, C::editorView, u"Zoom to fit"_s, u"Fit the whole clip in the timeline"_s, HotkeyBinding(0x7A, {M::shift}), S::editor, &L::hkEdZoomFit, &L::hkEdZoomFitHint},
    };
    // clang-format on
}

} // namespace

QString HotkeyAction::labelIn(const l10n::AppLocalizations &catalog) const
{
    return labelMessage ? (catalog.*labelMessage)() : label;
}

QString HotkeyAction::hintIn(const l10n::AppLocalizations &catalog) const
{
    return hintMessage ? (catalog.*hintMessage)() : hint;
}

const QList<HotkeyAction> &hotkeyActions()
{
    static const QList<HotkeyAction> actions = buildActions();
    return actions;
}

const HotkeyAction *hotkeyActionById(QStringView id)
{
    static const QHash<QString, const HotkeyAction *> byId = [] {
        QHash<QString, const HotkeyAction *> map;
        for (const HotkeyAction &action : hotkeyActions())
            map.insert(action.id, &action);
        return map;
    }();
    return byId.value(id.toString(), nullptr);
}

QString categoryLabelIn(HotkeyCategory category, const l10n::AppLocalizations &catalog)
{
    switch (category) {
    case C::playback:
        return catalog.shortcutsCatPlayback();
    case C::navigation:
        return catalog.shortcutsCatNavigation();
    case C::speed:
        return catalog.shortcutsCatSpeed();
    case C::window:
        return catalog.shortcutsCatWindow();
    case C::editorTransport:
        return catalog.shortcutsCatEditorTransport();
    case C::editorMarking:
        return catalog.shortcutsCatEditorMarking();
    case C::editorView:
        return catalog.shortcutsCatEditorView();
    }
    return {};
}

} // namespace kestrovale
