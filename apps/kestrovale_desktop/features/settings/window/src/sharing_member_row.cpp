/*
 * Lays out one connected member as a single line inside a painted box: role icon, name, role pill
 * and dot. The texts and the icon are worked out once in the constructor from the member it is
 * given, so a changed member needs a new row.
 */
#include "sharing_member_row.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/sharing_panel_state.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

SharingMemberRow::SharingMemberRow(const HostMember &member, QWidget *parent)
    : SharingBox(parent), m_shownName(sharingMemberName(l10n::l10n(parent), member))
{
    setObjectName(u"sharing-member"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(12, 9, 12, 9);
    line->setSpacing(10);
    line->addWidget(new ThemedIcon(
                        sharingRoleIcon(member.role), 15, [](const DeskColors &c) { return c.text2; }, this),
                    0, Qt::AlignVCenter);
    // The name alone has a stretch factor, so it takes the width the other parts leave. The low
    // minimum lets it give way in a narrow window.
    auto *name = new OneLineText(
        m_shownName, 13, QFont::Medium, [](const DeskColors &c) { return c.text; }, this);
    name->setObjectName(u"sharing-member-name"_s);
    name->setMinimumWidth(20);
    line->addWidget(name, 1, Qt::AlignVCenter);
    auto *role = new DeskPill(sharingRoleText(texts, member.role), PillTone::gray, {.small = true}, this);
    role->setObjectName(u"sharing-member-role"_s);
    line->addWidget(role, 0, Qt::AlignVCenter);
    // The dot does not depend on the member's data: having a row is what marks a member as online.
    line->addWidget(new StatusDot(onlineGreen, 6, false, this), 0, Qt::AlignVCenter);
}

} // namespace kestrovale
