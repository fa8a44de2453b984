/*
 * Builds the content of the link dialog in one of two forms: a proposal made to the user, or a
 * request that came from elsewhere. The form picks the title, explanation and button labels, while
 * the layout stays the same. The buttons answer through the modal route, true for accepting and
 * false for declining. A request also listens for its own withdrawal, which closes the card with
 * false, so the result alone does not tell a withdrawal from a refusal.
 */
#include "link_device_card.h"

#include "accent_icon_tile.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

DeskButton *button(const QString &label, DeskButtonKind kind, QStringView key, std::function<void()> pressed,
                   QWidget *parent)
{
    auto *made = new DeskButton(label, std::move(pressed),
                                DeskButtonOptions{.kind = kind, .size = DeskButtonSize::md}, parent);
    made->setObjectName(key.toString());
    return made;
}

} // namespace

LinkDeviceCard::LinkDeviceCard(QString name, Form form, LinkRequestGone gone, DeskModalRoute<bool> route,
                               QWidget *host)
    : QWidget(host), m_route(std::move(route))
{
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);
    const bool request = form == Form::request;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new AccentIconTile({.icon = u"link"_s, .side = 34, .iconSide = 18, .cornerRadius = 9},
                                         this),
                      0, Qt::AlignVCenter);
    QLabel *title = deskTextLine(request ? texts.linkRequestTitle(name) : texts.deviceLinkTitle(name), 15,
                                 QFont::DemiBold, colors.text, this);
    title->setObjectName(linkDeviceTitleKey.toString());
    header->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(header);

    auto *body = new QWidget(this);
    body->setObjectName(linkDeviceBodyKey.toString());
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 12, 0, 0);
    bodyColumn->addWidget(deskTextLine(request ? texts.linkRequestBody() : texts.deviceLinkExplainer(), 13,
                                       QFont::Normal, colors.text2, body));
    column->addWidget(body);
    column->addSpacing(18);

    auto *buttons = new EndAlignedWrapLayout(10, 8);
    // Both callbacks capture this, which holds because the buttons are children of the card and
    // are destroyed with it.
    auto *no = button(
        request ? texts.askNotNow() : texts.cancel(), DeskButtonKind::ghost, linkDeviceNoKey,
        [this] { m_route.close(false); }, this);
    auto *yes = button(
        request ? texts.linkRequestAccept() : texts.linkAddToMyDevices(), DeskButtonKind::filled,
        linkDeviceYesKey, [this] { m_route.close(true); }, this);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    setFixedWidth(int(width));

    // A proposal ignores gone even when one is passed, and a request with an empty gone simply
    // stays open until it is answered.
    if (request && gone)
        m_listening = gone([this] { withdrawn(); });
}

// To be called when the dialog closes by whatever path; without it, a withdrawal arriving
// afterwards would run withdrawn() and close the route a second time.
void LinkDeviceCard::closing()
{
    m_listening.disconnect();
}

void LinkDeviceCard::withdrawn()
{
    // Nothing is left to answer: the card goes as a refusal would, and the
    // one who asked tells the user nothing more.
    m_listening.disconnect();
    // Comes after the disconnect, so a repeated withdrawal notice, even one raised during the
    // close, does not lead back here.
    m_route.close(false);
}

} // namespace kestrovale
