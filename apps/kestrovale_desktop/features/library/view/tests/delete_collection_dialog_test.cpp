/*
 * Drives the delete question with mouse and key events over a shown window, and checks its layout,
 * its yes and its ways of saying no. ask() starts a coroutine that stores the result in the
 * fixture, and the lookup helpers search the layer that ask() found, so it has to run before them.
 * The answer arrives from the event loop, which is why the tests wait for it instead of reading it
 * straight after a click.
 */
#include "kestrovale/library_view/delete_collection_dialog.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A shown desk window speaking English, and the dialog asked over it.
class DeleteCollectionDialogTest : public TestFixture
{
public:
    DeleteCollectionDialogTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(900, 640);
        window->show();
    }

    /// Asks, and keeps the answer once it comes.
    void ask(const QString &name = u"Morning show"_s)
    {
        // The lambda captures nothing on purpose: it is a temporary that is gone after this
        // statement, while its coroutine lives on. Parameters are kept in the coroutine frame, and
        // the reference among them points to a fixture member.
        running = std::make_unique<QCoro::Task<void>>([](QWidget *over, QString collection,
                                                         std::optional<bool> &into) -> QCoro::Task<void> {
            const auto asking = showDeleteCollectionDialog(over, collection);
            into = co_await asking;
        }(window.get(), name, answer));
        // The task runs up to its first suspension as soon as it is made, so the layer already
        // exists here.
        overlay = window->findChild<DeskModalOverlay *>();
        ASSERT_TRUE(overlay);
        // Ends the opening animation at once, so that geometry and clicks meet the card in its
        // final place.
        overlay->transition()->finish();
    }
    DeskButton *button(const QString &label) const
    {
        for (DeskButton *found : overlay->findChildren<DeskButton *>()) {
            if (found->label() == label)
                return found;
        }
        return nullptr;
    }
    QLabel *label(const QString &text) const
    {
        for (QLabel *found : overlay->findChildren<QLabel *>()) {
            if (found->text() == text)
                return found;
        }
        return nullptr;
    }
    /// Waits on a deadline for the answer.
    bool answered()
    {
        return waitUntil([this] { return answer.has_value(); });
    }
    /// A question left open is answered no once its window goes, from the
    /// event loop: the test waits for that, so that the asking ends too.
    void TearDown() override
    {
        // Destroying the window takes an open layer with it, which leads to the answer awaited
        // below. The members are destroyed in reverse order, `answer` first, so the coroutine must
        // have written to it before the fixture goes.
        window.reset();
        if (running) {
            EXPECT_TRUE(answered());
        }
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<DeskModalOverlay> overlay;
    std::unique_ptr<QCoro::Task<void>> running;
    std::optional<bool> answer;
};

TEST_F(DeleteCollectionDialogTest, SaysWhatGoesAndWhatStays)
{
    ask(u"Morning show"_s);
    const DeskColors &colors = desk(window.get());
    QLabel *title = label(u"Delete collection?"_s);
    QLabel *message = label(u"“Morning show” will be deleted. The texts in it stay in your library."_s);
    ASSERT_TRUE(title && message);
    EXPECT_DOUBLE_EQ(logicalPixelSize(title->font()), 15);
    EXPECT_EQ(title->font().weight(), QFont::DemiBold);
    EXPECT_EQ(title->palette().color(QPalette::WindowText).rgba(), colors.text);
    EXPECT_DOUBLE_EQ(logicalPixelSize(message->font()), 13);
    EXPECT_EQ(message->palette().color(QPalette::WindowText).rgba(), colors.text2);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A title with bottom
    // 37 and a message with top 46 are 46 - 37 - 1 = 8 apart.
    EXPECT_EQ(message->geometry().top() - title->geometry().bottom() - 1, 8);

    auto *card = qobject_cast<QWidget *>(overlay->content());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), 400);

    DeskButton *cancel = button(u"Cancel"_s);
    // Found by object name, while Cancel is found by its label; the label of this one is checked
    // separately below.
    DeskButton *confirm = overlay->findChild<DeskButton *>(u"delete-collection-yes"_s);
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(confirm->label(), u"Delete collection"_s);
    EXPECT_EQ(confirm->options().kind, DeskButtonKind::filled);
    EXPECT_EQ(confirm->options().color, 0xFFFF453A);
    EXPECT_EQ(cancel->options().kind, DeskButtonKind::gray);
    EXPECT_EQ(cancel->options().size, DeskButtonSize::md);
    EXPECT_EQ(confirm->options().size, DeskButtonSize::md);
    // One row at the end of the card, the confirming button last, 10 apart,
    // 16 below the message.
    EXPECT_EQ(cancel->geometry().top(), confirm->geometry().top());
    EXPECT_EQ(confirm->geometry().left() - cancel->geometry().right() - 1, 10);
    const QWidget *content = confirm->parentWidget();
    // The distance from the button's right edge to the card's edge equals the layout's margin, so
    // the row is aligned to the end whatever that margin is.
    EXPECT_EQ(content->width() - confirm->geometry().right() - 1,
              content->layout()->contentsMargins().right());
    EXPECT_EQ(cancel->geometry().top() - message->geometry().bottom() - 1, 16);
}

TEST_F(DeleteCollectionDialogTest, DeleteCollectionSaysYes)
{
    ask();
    QTest::mouseClick(overlay->findChild<DeskButton *>(u"delete-collection-yes"_s), Qt::LeftButton);
    ASSERT_TRUE(answered());
    EXPECT_EQ(answer, true);
}

// One way to leave the question without confirming; `name` labels a failure, since all the ways
// run in one loop.
struct Refusal {
    const char *name;
    std::function<void(DeleteCollectionDialogTest &)> act;
};

TEST_F(DeleteCollectionDialogTest, EveryOtherWayOutSaysNo)
{
    const Refusal refusals[] = {
        {"Cancel",
         [](DeleteCollectionDialogTest &t) { QTest::mouseClick(t.button(u"Cancel"_s), Qt::LeftButton); }},
        {"Escape", [](DeleteCollectionDialogTest &t) { QTest::keyClick(t.overlay, Qt::Key_Escape); }},
        {"a press beside the card",
         [](DeleteCollectionDialogTest &t) {
             QTest::mouseClick(t.overlay, Qt::LeftButton, {}, QPoint(4, 4));
         }},
        {"the layer goes", [](DeleteCollectionDialogTest &t) { delete t.overlay; }},
    };
    for (const Refusal &refusal : refusals) {
        // Without this, answered() would return at once with the answer of the round before.
        answer.reset();
        ask();
        refusal.act(*this);
        ASSERT_TRUE(answered()) << refusal.name;
        EXPECT_EQ(answer, false) << refusal.name;
        // The last case deletes the layer itself, which leaves the QPointer null.
        if (overlay)
            overlay->transition()->finish();
        // Delivers pending deferred deletes now, so that the next ask() does not find a layer left
        // from this round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
