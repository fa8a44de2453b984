// What the model, the script or a provider says is shown as it stands:
// markup is never read, no image is fetched and no link can be followed.
#include "ai_panel_fixture.h"

#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// One string carries formatting and a link, the other an image with a remote source; a label that
// read markup would show neither as written.
const QString hostile[] = {
    u"<b>x</b> <a href='http://example.invalid/'>y</a>"_s,
    u"<img src='http://example.invalid/pixel.png'> after"_s,
};

class AiPanelPlainTextTest : public AiPanelTest
{
protected:
    /// Every label of the panel shows plain text and opens no link.
    void expectEveryLabelPlain()
    {
        // Walks the labels present at the time of the call, so tests call it once the widgets in
        // question have been drawn.
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_FALSE(label->openExternalLinks());
            EXPECT_FALSE(label->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
        }
    }

    bool someLabelShows(const QString &text) const
    {
        for (const QLabel *label : panel->findChildren<QLabel *>())
            if (label->isVisibleTo(window.get()) && label->text() == text)
                return true;
        return false;
    }
};

TEST_F(AiPanelPlainTextTest, MessagesAndAnswersShowTheirMarkupAsText)
{
    make();
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.toStdString());
        type(text);
        pressSend();
        answer({text});
        EXPECT_TRUE(someLabelShows(text)) << "the user's bubble and the answer, word for word";
        // Each round adds two turns, the message and its answer, so the count stays even.
        EXPECT_EQ(model->turns().size() % 2, 0);
        expectEveryLabelPlain();
    }
}

TEST_F(AiPanelPlainTextTest, AProposalIsDrawnFromPlainRunsWithoutLinksOrImages)
{
    make();
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.toStdString());
        click(aiChipKey(AiChipKind::draft));
        answer({text});
        // The proposal is the newest turn, since the answer has just ended and nothing was sent
        // after it.
        const AiTurn *turn = model->turns().isEmpty() ? nullptr : &model->turns().last();
        ASSERT_TRUE(turn && turn->edit());
        auto *body = partIn<QTextEdit>(viewOf(turn), aiEditBodyKey);
        ASSERT_TRUE(body);
        // The words kept and added, read back from the drawn runs, are the
        // proposal to the letter.
        QString after;
        for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                EXPECT_FALSE(format.isAnchor());
                EXPECT_FALSE(format.isImageFormat());
                // Struck-out runs are words of the old script, so leaving them out rebuilds the
                // proposal alone. The sample texts have one line each, so no line break between
                // blocks has to be put back.
                if (!format.fontStrikeOut())
                    after += it.fragment().text();
            }
        EXPECT_EQ(after, text);
        EXPECT_FALSE(body->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
        // An open proposal offers follow-up chips instead; rejecting it brings back the draft chip
        // that the next round clicks.
        click(partIn(viewOf(turn), aiRejectKey));
        settle();
    }
}

TEST_F(AiPanelPlainTextTest, AModelNameShowsItsMarkupAsText)
{
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.toStdString());
        // Each round needs a new window with the theme, the language and the row layout that the
        // fixture's constructor gave the first one, because `make` adds the panel to the window's
        // existing layout.
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QHBoxLayout(window.get());
        assistant.offered = {
            AiModel{.id = u"odd-model"_s, .name = text, .provider = AiProvider::anthropic},
            AiModel{.id = u"plain-model"_s, .name = u"Plain"_s, .provider = AiProvider::anthropic}};
        // Makes the model with the markup name the current one, so the chip has to show it.
        assistant.defaultId = u"odd-model"_s;
        make();
        ASSERT_TRUE(shown(aiModelChipKey));
        const auto *chipName = part(aiModelChipKey)->findChild<QLabel *>();
        ASSERT_TRUE(chipName);
        // The chip shortens the name to 150 px, so it is compared with the elided text; the menu
        // row below carries the whole name.
        EXPECT_EQ(chipName->text(), chipName->fontMetrics().elidedText(text, Qt::ElideRight, 150));
        click(aiModelChipKey);
        settle();
        const auto *rowName = part(aiModelRowKey(u"odd-model"_s))->findChild<QLabel *>();
        ASSERT_TRUE(rowName);
        EXPECT_EQ(rowName->text(), text);
        expectEveryLabelPlain();
        // The panel goes before the next `make` replaces the model it reads.
        window.reset();
    }
}

} // namespace
