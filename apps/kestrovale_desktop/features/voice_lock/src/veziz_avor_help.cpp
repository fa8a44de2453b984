/*
 * Builds the voice lock's help card and shows it as a modal. The card stacks a header of icon
 * badge and title, the help text, and a button that closes the route with true. Colours and texts
 * are looked up on the modal host, which is also the card's parent, and not on the widget that
 * asked for help.
 */
#include "kestrovale/voice_lock/veziz_avor_help.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 420;
constexpr int badgeSide = 40;
constexpr int iconSide = 22;

/// The voice-lock icon in the accent on an accent-tinted rounded square.
class IconBadge final : public QWidget
{
public:
    IconBadge(QRgb accent, QWidget *parent) : QWidget(parent), m_accent(accent)
    {
        setFixedSize(badgeSide, badgeSide);
        auto *icon = new DeskIcon(DeskIconSpec{.name = u"vezizAvor"_s, .size = iconSide, .color = accent},
                                  this);
        // Centres the icon by hand: (40 - 22) / 2 leaves 9 pixels on each side.
        icon->move((badgeSide - iconSide) / 2, (badgeSide - iconSide) / 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The square uses the icon's own accent at 0.15 opacity, so the two match in whatever
        // theme supplied the colour.
        painter.setBrush(QColor::fromRgba(withOpacity(m_accent, 0.15)));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    QRgb m_accent;
};

} // namespace

DeskModalOverlay *showVezizAvorHelp(QWidget *context)
{
    // The returned overlay is the one showDeskModal() makes; the lambda only supplies its content.
    return showDeskModal<bool>(
        context,
        [context](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            const DeskColors &colors = desk(host);
            const l10n::AppLocalizations &texts = l10n::l10n(host);
            auto *content = new QWidget;
            content->setObjectName(u"voice-lock-help-card"_s);
            auto *column = new QVBoxLayout(content);
            // The side margins of 22 leave 376 of the 420 pixels for the text.
            column->setContentsMargins(22, 22, 22, 18);
            column->setSpacing(0);
            auto *header = new QHBoxLayout;
            header->setSpacing(12);
            header->addWidget(new IconBadge(colors.accent, content), 0, Qt::AlignVCenter);
            // The stretch of 1 gives the title the width the badge leaves: 376 less 40 for the
            // badge and 12 for the spacing is 324 pixels.
            header->addWidget(deskTextLine(texts.voiceFocusTitle(), 16, QFont::DemiBold, colors.text,
                                           content),
                              1, Qt::AlignVCenter);
            column->addLayout(header);
            column->addSpacing(14);
            column->addWidget(deskTextLine(texts.voiceFocusHelpBody(), 13, QFont::Normal, colors.text2,
                                           content));
            column->addSpacing(18);
            auto *done = new DeskButton(
                texts.voiceFocusHelpDone(), [route] { route.close(true); },
                DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, content);
            done->setObjectName(u"voice-lock-help-done"_s);
            column->addWidget(done, 0, Qt::AlignRight);
            // The content is fixed to the same width that the card is given below, so the two must
            // change together; sharing cardWidth keeps them equal.
            content->setFixedWidth(int(cardWidth));
            return new DeskModalCard(content, cardWidth, std::nullopt, host);
        },
        {});
}

} // namespace kestrovale
