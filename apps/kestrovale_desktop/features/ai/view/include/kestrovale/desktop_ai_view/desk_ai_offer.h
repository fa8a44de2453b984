#pragma once

#include "kestrovale/desktop_ai/desk_ai_offer_rules.h"

#include <QCoroTask>

#include <QStringView>

#include <functional>
#include <memory>

class QWidget;

namespace kestrovale {

class DesktopAi;

/// The card that introduces the on-device model: what it does, the size of
/// its download, and two answers. True for "Download the model"; false for
/// the close button, a click outside it, or a window that went away.
/// Answering true downloads nothing: the caller takes the user to the AI
/// settings, where the download is started.
QCoro::Task<bool> showDeskAiOfferCard(QWidget *context, qint64 bytes);

/// The offer of the on-device model: made once per installation, from the
/// second launch on, at a calm moment the shell picks; and whenever the
/// user reaches for AI that is not set up yet, on the way to the settings.
struct DeskAiOffer : DeskAiOfferRules {
    static constexpr QStringView cardKey = u"desk-ai-offer";

    /// When `due`: stores the offer as made and waits for the write, then,
    /// if `context` is still shown, opens the card and calls `accept` when
    /// it answers true. Answers whether the card was shown. A screen gone
    /// during the write still counts the offer as made.
    static QCoro::Task<bool> maybeShow(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                       std::function<void()> accept, PreferenceStore preferences);
    /// On the way to the AI settings: when `fits`, the card first and
    /// `accept` only on its true answer; otherwise `accept` at once. Reads
    /// and writes no preference.
    static QCoro::Task<void> explain(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                     std::function<void()> accept);
};

} // namespace kestrovale
