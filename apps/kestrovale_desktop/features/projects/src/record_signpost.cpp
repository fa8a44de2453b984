/*
 * Builds a bordered panel with a phone tile beside a title, a sentence below and a button that
 * calls onRecord. The texts are fixed when it is built, so a change of language needs a new one,
 * whereas the colours are looked up at each paint and follow the theme.
 */
#include "kestrovale/projects/record_signpost.h"

#include "ink_label.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/projects/keys.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The accent tile behind the phone.
class PhoneTile final : public QWidget
{
public:
    explicit PhoneTile(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(30, 30);
        auto *icon = new DeskIcon(DeskIconSpec{.name = u"phone"_s, .size = 16, .color = {}}, this);
        // Centres the 16 icon in the 30 tile: (30 - 16) / 2 = 7. The tile's size is fixed, so the
        // icon never has to move again.
        icon->move(7, 7);
        m_icon = icon;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        // The icon is made without a colour and gets it here, from the same palette as the ground,
        // so that the two change together.
        m_icon->setColor(colors.ink(colors.accent));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    DeskIcon *m_icon;
};

} // namespace

RecordSignpost::RecordSignpost(std::function<void()> onRecord, QWidget *parent)
    : QWidget(parent), m_onRecord(std::move(onRecord))
{
    setObjectName(projects_keys::recordSignpost.toString());
    // Without a parent the texts are looked up from the signpost itself.
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new PhoneTile(this));
    auto *title = new InkLabel(texts.recordSignpostTitle(), 14, QFont::DemiBold, ink::text, this);
    title->setWordWrap(true);
    // The stretch gives the title the width that the tile leaves, and the title wraps within it.
    head->addWidget(title, 1);
    column->addLayout(head);
    column->addSpacing(10);
    auto *body = new InkLabel(l10n::PlatformStrings(texts).platformRecordSignpostBody(), 12.5, QFont::Normal,
                              ink::text2, this);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addSpacing(12);
    auto *connect = new DeskButton(
        texts.tipPullFromPhone(),
        [this] {
            // The callback may be empty, and calling an empty std::function throws, so the button
            // then does nothing.
            if (m_onRecord)
                m_onRecord();
        },
        DeskButtonOptions{.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm, .icon = u"phone"_s},
        this);
    connect->setObjectName(projects_keys::recordConnect.toString());
    // The alignment keeps the button at its own width on the leading side; without it the column
    // would offer it the full width.
    column->addWidget(connect, 0, Qt::AlignLeading);
}

void RecordSignpost::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
    painter.setBrush(QColor::fromRgba(colors.panel));
    // The inset of 0.5 is half the pen's width, which keeps the border from being clipped at the
    // widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace kestrovale
