/*
 * Builds the consent card's content from top to bottom: a heading beside a sparkle tile, three
 * framed points, a check and a row of buttons. Colours and texts are read from the host once, in
 * the constructor. The check writes its state into the card, and the two answering buttons read it
 * at the moment of the press and close the modal's route with it. The privacy button only runs its
 * callback, so the card stays open for an answer.
 */
#include "desk_ai_consent_card.h"

#include "desk_ai_check.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A rounded ground behind its children: the sparkle's tinted square and
/// the frame of the three points.
class Ground : public QWidget
{
public:
    Ground(QRgb fill, QRgb border, double radius, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(m_fill));
        painter.setPen(qAlpha(m_border) ? QPen(QColor::fromRgba(m_border), 1) : QPen(Qt::NoPen));
        // The half-pixel inset keeps the outline inside the widget. On a 36 by 36 tile the path
        // runs from 0.5 to 35.5, so a stroke 1 wide covers exactly 0 to 36 instead of being cut at
        // the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    // The colours are copied values, so a palette change does not reach a ground that is already
    // built.
    QRgb m_fill;
    QRgb m_border;
    double m_radius;
};

QWidget *sparkleTile(const DeskColors &colors, QWidget *parent)
{
    auto *tile = new Ground(colors.accentSoft(), 0, 9, parent);
    tile->setFixedSize(36, 36);
    auto *centre = new QHBoxLayout(tile);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new DeskIcon(DeskIconSpec{.name = u"sparkle"_s, .size = 18, .color = colors.accent},
                                   tile),
                      0, Qt::AlignCenter);
    return tile;
}

// The row is returned without a parent and is owned once the caller adds it to a layout. The icon
// and text need `parent` to be the widget that layout belongs to. The icon stays level with the
// top of the text when the text wraps, and the text takes the remaining width.
QHBoxLayout *point(const DeskColors &colors, const QString &icon, const QString &text, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new DeskIcon(DeskIconSpec{.name = icon, .size = 16, .color = colors.text2}, parent), 0,
                   Qt::AlignTop);
    row->addWidget(deskTextLine(text, 12.5, QFont::Normal, colors.text2, parent), 1);
    return row;
}

} // namespace

DeskAiConsentCard::DeskAiConsentCard(bool textTools, std::function<void()> openPrivacy,
                                     DeskModalRoute<AiConsentAnswer> route, QWidget *host)
    : QWidget(host), m_route(std::move(route))
{
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(sparkleTile(colors, this), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(deskTextLine(textTools ? texts.aiTextConsentTitle() : texts.aiConsentTitle(), 15,
                                   QFont::DemiBold, colors.text, this));
    titles->addWidget(deskTextLine(texts.aiConsentLead(), 12.5, QFont::Normal, colors.text2, this));
    heading->addLayout(titles, 1);
    column->addLayout(heading);
    column->addSpacing(16);

    auto *frame = new Ground(colors.fill3, colors.hairline, 10, this);
    auto *points = new QVBoxLayout(frame);
    points->setContentsMargins(14, 12, 14, 12);
    points->setSpacing(10);
    // The first two points have separate wordings for the text tools and for translating; the
    // third is the same for both.
    points->addLayout(point(colors, u"doc"_s, textTools ? texts.aiTextConsentSent() : texts.aiConsentSent(),
                            frame));
    points->addLayout(point(colors, u"globe"_s, textTools ? texts.aiTextConsentWho() : texts.aiConsentWho(),
                            frame));
    // Where the consent is taken back: the settings window, then its AI section.
    const QString place = texts.tipSettings() + u" → "_s + texts.aiTitle();
    points->addLayout(point(colors, u"undo"_s, texts.aiConsentRevocable(place), frame));
    column->addWidget(frame);
    column->addSpacing(14);

    // Starts unticked, since `m_remember` begins as false, and each toggle is stored at once for
    // the answering buttons to read.
    auto *remember = new DeskAiCheck(
        texts.aiConsentRemember(), m_remember, [this](bool checked) { m_remember = checked; }, this);
    remember->setObjectName(deskAiConsentRememberKey.toString());
    column->addWidget(remember);
    column->addSpacing(18);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *privacy = new DeskButton(
        texts.aboutPrivacy(), std::move(openPrivacy),
        DeskButtonOptions{.kind = DeskButtonKind::ghost, .size = DeskButtonSize::md}, this);
    privacy->setObjectName(deskAiConsentPrivacyKey.toString());
    // A refusal carries the tick as well: with the check set, this closes with allow false and
    // remember true, so the caller can tell a lasting no from a single one.
    auto *notNow = new DeskButton(
        texts.aiConsentNotNow(), [this] { m_route.close({.allow = false, .remember = m_remember}); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, this);
    notNow->setObjectName(deskAiConsentNotNowKey.toString());
    auto *allow = new DeskButton(
        texts.aiConsentAllow(), [this] { m_route.close({.allow = true, .remember = m_remember}); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, this);
    allow->setObjectName(deskAiConsentAllowKey.toString());
    buttons->addWidget(privacy);
    buttons->addStretch(1);
    buttons->addWidget(notNow);
    buttons->addWidget(allow);
    column->addLayout(buttons);
    // `width` is the class's own constant here, which hides QWidget::width(). With the 22-pixel
    // side margins, 520 leaves 476 for the column, the width its texts wrap in.
    setFixedWidth(int(width));
}

} // namespace kestrovale
