// The end question over a real show model: asked only while something
// shows the read, Cancel in the focus so that a reflex Enter keeps the
// show, and "Stop showing" the only yes.
#include "station_controls_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/devices/testing/show_model_fixture.h"
#include "kestrovale/editor_station/station_end_confirm.h"
#include "kestrovale/editor_station/station_keys.h"

#include <memory>
#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class StationEndConfirmTest : public StationControlsTest
{
protected:
    StationEndConfirmTest() { showWindow(); }
    // Closes the window first, then waits for the answer. The running coroutine writes into answer
    // by reference, so it has to finish while the members still exist; they are destroyed only
    // after this body.
    ~StationEndConfirmTest() override
    {
        window.reset();
        if (running) {
            EXPECT_TRUE(waitUntil([this] { return answer.has_value(); }));
        }
    }
    /// A member of the hosted show that displays a live read.
    void showOnATablet()
    {
        show.hub.hosting = true;
        show.hub.addPaired(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, false, {});
        show.hub.addMember(u"tab"_s, SessionRole::display);
        auto read = show.prompter.startRead(ShowModelFixture::script(u"s1"_s));
        read->targets = {u"elsewhere"_s};
        // The model is built once the hub and the read are set up, then the wait lasts until a
        // device row reports showing. Without it, ask() could run before there is anything to ask
        // about.
        show.build();
        ASSERT_TRUE(waitUntil([this] {
            for (const DeviceRow &row : show.model->rows())
                if (row.status == DeviceRowStatus::showing)
                    return true;
            return false;
        }));
    }
    void ask()
    {
        // The coroutine lambda takes its inputs as parameters, not captures: the closure is a
        // temporary that dies with this statement, while parameters live on in the coroutine's
        // frame. The task starts running at once, so a question that comes up without delay is
        // already in the window when the search below begins.
        running = std::make_unique<QCoro::Task<void>>([](QWidget *over, DesktopShowModel *model,
                                                         std::optional<bool> &into) -> QCoro::Task<void> {
            auto asking = confirmStationEnd(over, model);
            into = co_await asking;
        }(window.get(), show.model.get(), answer));
        // Takes only an overlay that is not on its way out. If no question came up, overlay stays
        // null, which the first test relies on.
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                overlay = layer;
        if (overlay)
            overlay->transition()->finish();
    }
    bool answered()
    {
        // Waits for an answer of either kind: a false in the optional counts as answered.
        return waitUntil([this] { return answer.has_value(); });
    }

    ShowModelFixture show;
    DeskModalOverlay *overlay = nullptr;
    std::unique_ptr<QCoro::Task<void>> running;
    std::optional<bool> answer;
};

TEST_F(StationEndConfirmTest, NothingShowingEndsAtOnceWithoutAsking)
{
    show.build();
    ask();
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(part(stationEndConfirmKey));
    ASSERT_TRUE(answered());
    // With no device showing, the result is a plain yes, the same as pressing the stop button.
    EXPECT_EQ(answer, true);
}

TEST_F(StationEndConfirmTest, ATabletShowingAsksAndEnterAtOnceKeepsTheShow)
{
    showOnATablet();
    ask();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(part(stationEndConfirmKey));
    auto *cancel = part<DeskButton>(stationEndConfirmCancelKey);
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_EQ(cancel->label(), u"Cancel"_s);
    // The key goes to whatever holds the focus, as a real reflex press would, not to Cancel by
    // name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(answered());
    EXPECT_EQ(answer, false);
}

TEST_F(StationEndConfirmTest, SpaceOnCancelKeepsTheShowAndOtherKeysPassOn)
{
    showOnATablet();
    ask();
    ASSERT_TRUE(overlay);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QCoreApplication::processEvents();
    // Tests that the optional is still empty, so the letter key has given neither a yes nor a no.
    EXPECT_FALSE(answer);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(answered());
    EXPECT_EQ(answer, false);
}

TEST_F(StationEndConfirmTest, StopShowingEndsTheShow)
{
    showOnATablet();
    ask();
    auto *stop = part<DeskButton>(stationEndConfirmStopKey);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->label(), u"Stop showing"_s);
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(answered());
    EXPECT_EQ(answer, true);
}

TEST_F(StationEndConfirmTest, EscapeCountsAsNo)
{
    showOnATablet();
    ask();
    ASSERT_TRUE(overlay);
    QTest::keyClick(overlay, Qt::Key_Escape);
    ASSERT_TRUE(answered());
    EXPECT_EQ(answer, false);
}

} // namespace
