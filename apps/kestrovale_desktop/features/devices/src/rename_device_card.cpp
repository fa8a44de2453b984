/*
 * Lets the user edit a name in a modal layer and closes the route with the trimmed text, or
 * dismisses it. An optional suggestion source can fill the field: asking starts it, interrupting
 * stops it, and its change notices may replace the text as m_state decides. Callbacks and the
 * waiting coroutine can arrive when the layer is already closing, so they check that the card is
 * open before they act. The look of the field and the save button is derived again from the source
 * after each such step.
 */
#include "rename_device_card.h"

#include "accent_icon_tile.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

#include "rename_name_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

} // namespace

RenameDeviceCard::RenameDeviceCard(QString currentName, RenameDialogOptions options,
                                   DeskModalRoute<QString> route, QWidget *host)
    : QWidget(host), m_suggestion(std::move(options.suggest)), m_route(std::move(route)), m_state(currentName)
{
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new AccentIconTile({.icon = u"pen"_s, .side = 30, .iconSide = 16, .cornerRadius = 8},
                                         this),
                      0, Qt::AlignVCenter);
    header->addWidget(deskTextLine(options.title.value_or(texts.deviceRenameTitle()), 15, QFont::DemiBold,
                                   colors.text, this),
                      1, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(16);

    std::optional<QString> suggestionLabel;
    if (m_suggestion)
        suggestionLabel = m_suggestion->label;
    m_box = new RenameNameBox(currentName, options.placeholder.value_or(texts.collectionNameHint()),
                              suggestionLabel,
                              RenameNameBoxActions{.submit = [this] { save(); },
                                                   .ask = [this] { ask(); },
                                                   .interrupt = [this] { interrupt(); }},
                              this);
    column->addWidget(m_box);

    // No hint given means the platform's default text, while an empty string given on purpose
    // leaves out both the line and its gap.
    const QString hint = options.hint.value_or(l10n::PlatformStrings(texts).platformDeviceRenameHint());
    if (!hint.isEmpty()) {
        column->addSpacing(8);
        QLabel *line = deskTextLine(hint, 12, QFont::Normal, colors.text3, this);
        line->setObjectName(renameHintKey.toString());
        column->addWidget(line);
    }
    column->addSpacing(18);

    auto *buttons = new EndAlignedWrapLayout(10, 8);
    auto *cancel = new DeskButton(
        texts.cancel(), [this] { m_route.dismiss(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, this);
    cancel->setObjectName(renameCancelKey.toString());
    m_save = new DeskButton(
        texts.shortcutsSave(), [this] { save(); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"check"_s},
        this);
    m_save->setObjectName(renameSaveKey.toString());
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    setFixedWidth(int(width));

    // Connected only now because a refresh needs both the box and the save button; the call at the
    // end sets their first state.
    connect(m_box->controller(), &DeskTextController::textChanged, this, [this] { refresh(); });
    if (m_suggestion)
        m_listening = m_suggestion->changes([this] { suggestionChanged(); });
    refresh();
}

void RenameDeviceCard::closing()
{
    m_closing = true;
    // Ends the change notices at once, though the card itself may live on until the layer is gone.
    m_listening.disconnect();
}

bool RenameDeviceCard::isOpen() const
{
    // The layer can be closing before closing() has been called, or be gone altogether, so the
    // flag alone is not enough.
    return !m_closing && m_route.overlay() && !m_route.overlay()->isClosing();
}

bool RenameDeviceCard::busy() const
{
    return m_suggestion && m_suggestion->busy();
}

void RenameDeviceCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, such as after the window was hidden, must not select the text again while the
    // user is editing it.
    if (std::exchange(m_shownOnce, true))
        return;
    // After the first frame, so that typing replaces the whole old name.
    QTimer::singleShot(0, this, [this] {
        if (!isOpen())
            return;
        m_box->editor()->setFocus(Qt::OtherFocusReason);
        m_box->editor()->selectAll();
    });
}

void RenameDeviceCard::refresh()
{
    const bool thinking = busy();
    // Whether a suggestion is on offer depends on the text, which is why each edit leads here.
    const bool offers = m_suggestion && !thinking && m_suggestion->available(m_box->text());
    m_box->present(thinking, offers);
    m_save->setDisabledState(thinking);
}

void RenameDeviceCard::save()
{
    // The field's submit action comes here without passing the save button, so its disabled state
    // does not cover this path.
    if (!isOpen() || busy())
        return;
    // An empty name is not refused here; it goes to whoever opened the route.
    m_route.close(trimText(m_box->text()));
}

void RenameDeviceCard::ask()
{
    if (!m_suggestion || !isOpen())
        return;
    // Handed over before the request starts, since the notices that follow may replace the text in
    // the field.
    m_state.asking(m_box->text());
    // The keys go to the modal layer, which still hears Escape.
    if (DeskModalOverlay *overlay = m_route.overlay())
        overlay->setFocus(Qt::OtherFocusReason);
    detach(askFor(QPointer<RenameDeviceCard>(this), m_suggestion->suggest), u"a suggested name"_s);
    // The task runs up to its first wait inside the call above, and the card may have begun to
    // close by then.
    if (isOpen())
        refresh();
}

QCoro::Task<void> RenameDeviceCard::askFor(QPointer<RenameDeviceCard> card,
                                           std::function<QCoro::Task<std::optional<QString>>()> suggest)
{
    // The coroutine owns its copy of the function, so the call stays valid even if the card is
    // deleted during the wait.
    const auto asking = suggest();
    const std::optional<QString> name = co_await asking;
    // A name that comes too late is dropped.
    if (!card || !card->isOpen())
        co_return;
    // Without a name the field keeps its text, but the refresh below is still needed to end the
    // busy look.
    if (name)
        card->m_box->setText(*name);
    card->refresh();
}

void RenameDeviceCard::interrupt()
{
    if (!m_suggestion || !isOpen())
        return;
    m_suggestion->stop();
    // Stopping may send a change notice straight away, so the card is checked again before its
    // field is touched.
    if (!isOpen())
        return;
    m_box->setText(m_state.interrupted(m_box->text()));
    refresh();
    // Asking moved the focus to the modal layer; this gives it back so that the user can type on.
    m_box->editor()->setFocus(Qt::OtherFocusReason);
}

void RenameDeviceCard::suggestionChanged()
{
    if (!isOpen())
        return;
    // No value means that the field stays as it is; the refresh still follows, because the busy
    // state may have changed.
    if (const std::optional<QString> text = m_state.nameChanged(m_suggestion->current(), m_box->text()))
        m_box->setText(*text);
    refresh();
}

} // namespace kestrovale
