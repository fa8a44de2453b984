#include "kestrovale/devices/help_card.h"

#include "accent_icon_tile.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double voiceSourceHelpWidth = 460;
/// The part of the window's height the card may take before its text scrolls.
constexpr double heightShare = 0.86;

/// As tall as its text at its width, up to a share of the height of `host`
/// (the window the card lies over) less the card's other rows; beyond that the
/// text scrolls.
class HelpScroll final : public QScrollArea
{
public:
    HelpScroll(QWidget *host, int otherRows, QWidget *parent)
        : QScrollArea(parent), m_host(host), m_otherRows(otherRows)
    {
        setFrameShape(QFrame::NoFrame);
        // The text is given its height for the width here: the labels'
        // own least heights, guessed for another width, would make it scroll.
        setWidgetResizable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
    }

    QSize sizeHint() const override
    {
        const int width = parentWidget() ? parentWidget()->width() : maximumViewportSize().width();
        const int tall = widget() ? widget()->heightForWidth(width) : 0;
        const int most = m_host ? int(m_host->height() * heightShare) - m_otherRows : tall;
        return {width, std::clamp(tall, 0, std::max(most, minimumRows))};
    }
    QSize minimumSizeHint() const override { return {0, std::min(sizeHint().height(), minimumRows)}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        fitText();
        QScrollArea::resizeEvent(event);
    }

private:
    /// The scroll bar only when the text at the full width does not fit, and
    /// the text's height for the width it then has.
    void fitText()
    {
        if (!widget())
            return;
        const bool fits = widget()->heightForWidth(width()) <= height();
        setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        const int textWidth = fits ? width() : width() - verticalScrollBar()->sizeHint().width();
        widget()->resize(textWidth, widget()->heightForWidth(textWidth));
    }

    static constexpr int minimumRows = 80;
    QPointer<QWidget> m_host;
    int m_otherRows;
};

} // namespace

QCoro::Task<void> showHelpCard(QWidget *context, QString body, QString iconName, QString title, double width)
{
    // Answered from the event loop, once the button has finished its press;
    // a layer that goes without closing (its window went) closes it too.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, body, iconName, title, width](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            const DeskColors &colors = desk(host);
            const l10n::AppLocalizations &texts = l10n::l10n(host);
            auto *content = new QWidget;
            content->setObjectName(helpCardKey.toString());
            content->setFixedWidth(int(width));
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 22, 0, 18);
            column->setSpacing(0);

            auto *words = new QWidget;
            auto *wordsColumn = new QVBoxLayout(words);
            wordsColumn->setContentsMargins(22, 0, 22, 0);
            wordsColumn->setSpacing(14);
            auto *header = new QHBoxLayout;
            header->setSpacing(12);
            header->addWidget(new AccentIconTile(AccentIconTile::Look{.icon = iconName}, words), 0,
                              Qt::AlignVCenter);
            QLabel *heading = deskTextLine(title, 16, QFont::DemiBold, colors.text, words);
            heading->setObjectName(helpCardTitleKey.toString());
            header->addWidget(heading, 1, Qt::AlignVCenter);
            wordsColumn->addLayout(header);
            QLabel *text = deskTextLine(body, 13, QFont::Normal, colors.text2, words);
            text->setObjectName(helpCardBodyKey.toString());
            wordsColumn->addWidget(text);
            // The margins above and below, the gap and the button's row.
            auto *scroll = new HelpScroll(host, 22 + 18 + 18 + 40, content);
            scroll->setWidget(words);
            // The card's own ground shows through the text.
            words->setAutoFillBackground(false);
            column->addWidget(scroll, 1);

            column->addSpacing(18);
            auto *done = new DeskButton(
                texts.actionDone(), [route] { route.close(true); },
                DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, content);
            done->setObjectName(helpCardDoneKey.toString());
            auto *end = new QHBoxLayout;
            end->setContentsMargins(22, 0, 22, 0);
            end->addStretch(1);
            end->addWidget(done);
            column->addLayout(end);
            return new DeskModalCard(content, width, std::nullopt, host);
        },
        [closed](std::optional<bool>) { closed->complete(true); });
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

QCoro::Task<void> showLeadFromEditorHelp(QWidget *context)
{
    const l10n::AppLocalizations &texts = l10n::l10n(deskModalHost(context));
    const QString body = texts.stationHelpBody(l10n::PlatformStrings(texts).launchThisComputer()) + u"\n\n"_s
        + texts.stationFormsHelp();
    auto showing = showHelpCard(context, body, u"pen"_s, texts.showStation());
    co_await showing;
}

QCoro::Task<void> showVoiceSourceHelp(QWidget *context)
{
    const l10n::AppLocalizations &texts = l10n::l10n(deskModalHost(context));
    auto showing = showHelpCard(context, texts.voiceSourceHelpBody(), u"mic"_s, texts.voiceSourceHelpTitle(),
                                voiceSourceHelpWidth);
    co_await showing;
}

} // namespace kestrovale
