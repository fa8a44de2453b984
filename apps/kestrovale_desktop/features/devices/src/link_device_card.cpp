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
    : QWidget(host), m_name(std::move(name)), m_route(std::move(route))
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
    m_title = deskTextLine(request ? texts.linkRequestTitle(m_name) : texts.deviceLinkTitle(m_name), 15,
                           QFont::DemiBold, colors.text, this);
    m_title->setObjectName(linkDeviceTitleKey.toString());
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addLayout(header);

    // The body and the gap above it go together in the gone form.
    m_body = new QWidget(this);
    m_body->setObjectName(linkDeviceBodyKey.toString());
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 12, 0, 0);
    bodyColumn->addWidget(deskTextLine(request ? texts.linkRequestBody() : texts.deviceLinkExplainer(), 13,
                                       QFont::Normal, colors.text2, m_body));
    column->addWidget(m_body);
    column->addSpacing(18);

    m_buttons = new EndAlignedWrapLayout(10, 8);
    m_no = button(
        request ? texts.askNotNow() : texts.cancel(), DeskButtonKind::ghost, linkDeviceNoKey,
        [this] { m_route.close(false); }, this);
    m_yes = button(
        request ? texts.linkRequestAccept() : texts.linkAddToMyDevices(), DeskButtonKind::filled,
        linkDeviceYesKey, [this] { m_route.close(true); }, this);
    m_buttons->addWidget(m_no);
    m_buttons->addWidget(m_yes);
    column->addLayout(m_buttons);
    setFixedWidth(int(width));

    if (request && gone)
        m_listening = gone([this] { goGone(); });
}

void LinkDeviceCard::closing()
{
    m_listening.disconnect();
}

void LinkDeviceCard::goGone()
{
    if (std::exchange(m_gone, true))
        return;
    m_listening.disconnect();
    m_title->setText(l10n::l10n(this).linkRequestGone(m_name));
    m_body->hide();
    // Taken out of the row, not hidden: the row keeps its gaps for every item.
    for (DeskButton *answer : {m_no, m_yes}) {
        m_buttons->removeWidget(answer);
        answer->hide();
        answer->deleteLater();
    }
    m_no = m_yes = nullptr;
    m_close = button(
        l10n::l10n(this).windowClose(), DeskButtonKind::filled, linkDeviceCloseKey,
        [this] { m_route.close(false); }, this);
    m_buttons->addWidget(m_close);
    m_close->show();
}

} // namespace kestrovale
