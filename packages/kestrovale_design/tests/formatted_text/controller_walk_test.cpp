// Random editing sessions: whatever a user does, runs stay in normal form,
// sections stay paragraph starts, every change's region explains it, and
// undoing every step brings back the first state exactly.
#include "formatted_text/edit_region.h"
#include "formatted_text/format_runs.h"

#include "keyboard.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct State {
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    friend bool operator==(const State &, const State &) = default;
};

State stateOf(const FormattedTextController &controller)
{
    return {controller.text(), controller.runs(), controller.sections()};
}

class Session
{
public:
    explicit Session(unsigned seed) : m_random(seed) {}

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    QString someText()
    {
        static const QString units = u"ab c\n\u00A0de\u00E9\u0301 ,"_s;
        QString text;
        for (int i = pick(6); i >= 0; --i)
            text += units[pick(int(units.size()))];
        return text;
    }

    qsizetype offsetIn(const FormattedTextController &controller)
    {
        return pick(int(controller.text().size()) + 1);
    }

    // One user action; the values it sends go through the setter.
    void act(FormattedTextController &controller, Keyboard &keys)
    {
        switch (pick(11)) {
        case 0:
        case 1:
        case 2:
            keys.type(someText());
            break;
        case 3:
            keys.backspace(1 + pick(3));
            break;
        case 4:
            keys.deleteForward();
            break;
        case 5:
            keys.moveCaret(offsetIn(controller));
            break;
        case 6:
            keys.select(offsetIn(controller), offsetIn(controller));
            break;
        case 7:
            controller.toggle(1 << pick(3));
            break;
        case 8: {
            const qsizetype a = offsetIn(controller);
            const qsizetype b = offsetIn(controller);
            ASSERT_TRUE(controller.replaceStretch(std::min(a, b), std::max(a, b), someText()));
            break;
        }
        case 9: {
            // Copy a stretch and paste it elsewhere.
            const auto fragment = controller.fragmentOf({offsetIn(controller), offsetIn(controller)});
            keys.moveCaret(offsetIn(controller));
            if (fragment) {
                controller.expectPaste(*fragment);
                keys.insert(fragment->text);
            }
            break;
        }
        default:
            keys.compose(u"n"_s);
            keys.compose(u"ni"_s);
            keys.commit(u"\u4F60"_s);
            break;
        }
    }

private:
    std::mt19937 m_random;
};

void expectInvariants(const FormattedTextController &controller)
{
    const QString &text = controller.text();
    EXPECT_EQ(normalizeRuns(controller.runs(), text.size()), controller.runs());
    for (const FormatRun &run : controller.runs())
        ASSERT_LE(run.end, text.size());
    EXPECT_EQ(validSections(controller.sections(), text), controller.sections());
}

TEST(ControllerWalkTest, InvariantsHoldAndUndoReturnsToTheStart)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        FormattedTextController controller(true,
                                           {.text = u"Title\n\nFirst words here.\n\nSecond part"_s,
                                            .runs = {run(0, 5, 1), run(14, 19, 4), run(27, 33, 2)},
                                            .sections = {7, 27}});
        Keyboard keys(controller);
        keys.moveCaret(5);
        Session session(seed);
        const State first = stateOf(controller);

        TextEditingValue before = controller.value();
        QObject::connect(&controller, &FormattedTextController::changed, [&] {
            const TextEditingValue &after = controller.value();
            if (after.text != before.text) {
                EXPECT_TRUE(EditRegion::of(before, after).explains(before.text, after.text));
            }
            before = after;
        });
        for (int action = 0; action < 20; ++action) {
            session.act(controller, keys);
            expectInvariants(controller);
            if (testing::Test::HasFailure())
                return;
        }

        const State last = stateOf(controller);
        int steps = 0;
        while (controller.undo()) {
            ++steps;
            expectInvariants(controller);
        }
        if (steps < 100) { // else the oldest steps are gone
            EXPECT_EQ(stateOf(controller), first);
        }
        while (controller.redo())
            expectInvariants(controller);
        EXPECT_EQ(stateOf(controller), last);
        if (testing::Test::HasFailure())
            return;
    }
}

} // namespace
