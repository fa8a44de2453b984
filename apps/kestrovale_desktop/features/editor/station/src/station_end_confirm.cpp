/*
 * Asks whether to stop before the station is ended, and gives the answer as a coroutine result.
 * The modal's close callback and the overlay's destruction both feed one shared one-shot, which
 * the coroutine then awaits. Cancel closes the route with false and stop with true; a close
 * without a value counts as false. Where there is nothing to darken, the result is true and no
 * dialog is shown.
 */
#include "kestrovale/editor_station/station_end_confirm.h"

#include "station_default_button.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/editor_model/station_end.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr QRgb stopRed = 0xFFFF453A;
constexpr double cardWidth = 400;

// Builds the question and its two answers inside a modal card. focusFirst is an out parameter: it
// receives the cancel button, which the caller can focus once the overlay exists.
QWidget *endQuestion(QWidget *host, const DeskModalRoute<bool> &route, QPointer<QWidget> &focusFirst)
{
    const l10n::AppLocalizations &texts = l10n::l10n(host);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 18);
    column->setSpacing(18);
    column->addWidget(deskTextLine(texts.stationEndAsk(), 14, QFont::Normal, desk(host).text, content));

    auto *answers = new QHBoxLayout;
    answers->setSpacing(10);
    answers->addStretch(1);
    // Each button keeps its own copy of the route, so its callback does not depend on the
    // reference passed to this function.
    auto *cancel = new StationDefaultButton(
        texts.cancel(), [route] { route.close(false); }, content);
    cancel->setObjectName(stationEndConfirmCancelKey.toString());
    answers->addWidget(cancel);
    auto *stop = new DeskButton(
        texts.castStop(), [route] { route.close(true); },
        DeskButtonOptions{.kind = DeskButtonKind::tinted, .size = DeskButtonSize::md, .color = stopRed},
        content);
    stop->setObjectName(stationEndConfirmStopKey.toString());
    answers->addWidget(stop);
    column->addLayout(answers);
    focusFirst = cancel;

    auto *card = new DeskModalCard(content, cardWidth);
    card->setObjectName(stationEndConfirmKey.toString());
    return card;
}

} // namespace

QCoro::Task<bool> confirmStationEnd(QWidget *context, DesktopShowModel *showModel)
{
    // The model is read just here, before the coroutine first waits, so it plays no part in the
    // answer later on.
    if (!showModel || !stationEndDarkens(showModel->rows()))
        co_return true;
    // Answered from the event loop, once the pressed button has finished;
    // a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // Filled by reference while the modal builds its content, then read after showDeskModal()
    // returns. It stays empty if the content was not built by then, and the focus is left alone.
    QPointer<QWidget> cancel;
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, &cancel](const DeskModalRoute<bool> &route) {
            return endQuestion(deskModalHost(context), route, cancel);
        },
        [answer](std::optional<bool> stop) { answer->complete(stop.value_or(false)); });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    // With the focus on cancel, a key press that activates the focused button keeps the station
    // running.
    if (cancel)
        cancel->setFocus(Qt::OtherFocusReason);
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
