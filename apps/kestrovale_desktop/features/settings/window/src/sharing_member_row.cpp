#include "sharing_member_row.h"

#include "themed.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/sharing_panel_state.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// One line of text cut with an ellipsis to the width it gets.
class ElidedName : public QWidget
{
public:
    ElidedName(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text))
    {
        setObjectName(u"sharing-member-name"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(20);
    }

    static QFont nameFont()
    {
        QFont font = QApplication::font();
        setLogicalPixelSize(font, 13);
        font.setWeight(QFont::Medium);
        return font;
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(nameFont());
        return {metrics.horizontalAdvance(m_text), metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintCardLine(painter, m_text, nameFont(), desk(this).text, QPointF(0, 0), width());
    }

private:
    QString m_text;
};

} // namespace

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
    line->addWidget(new ElidedName(m_shownName, this), 1, Qt::AlignVCenter);
    auto *role = new DeskPill(sharingRoleText(texts, member.role), PillTone::gray, {.small = true}, this);
    role->setObjectName(u"sharing-member-role"_s);
    line->addWidget(role, 0, Qt::AlignVCenter);
    line->addWidget(new StatusDot(onlineGreen, 6, false, this), 0, Qt::AlignVCenter);
}

} // namespace kestrovale
