#include "kestrovale/voice_lock/veziz_avor_enrolment.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

QWidget *enrolmentCard(QWidget *context, const DeskModalRoute<bool> &route)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(texts.voiceFocusTitle()));
    layout->addWidget(new DeskIconButton(
        u"close"_s, [route] { route.close(false); }, DeskIconButtonOptions{.tooltip = texts.promptClose()}));
    return new DeskModalCard(content, vezizAvorEnrolmentWidth);
}

} // namespace

QCoro::Task<bool> showVezizAvorEnrolment(QWidget *context)
{
    // Answered from the event loop; a layer that goes without closing (its
    // window went) kept nothing.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context, [context](const DeskModalRoute<bool> &route) { return enrolmentCard(context, route); },
        [answer](std::optional<bool> kept) { answer->complete(kept.value_or(false)); },
        DeskModalOptions{.barrierDismissible = false});
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

QCoro::Task<bool> openVezizAvorEnrolment(QWidget *context)
{
    co_return co_await showVezizAvorEnrolment(context);
}

} // namespace kestrovale
