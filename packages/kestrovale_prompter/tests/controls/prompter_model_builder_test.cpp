/*
 * Checks a view that selects a value from a model, hands it to a builder function and rebuilds its
 * content only when a notification brings a different value. `flagsOf` does the selecting, and the
 * builders count their calls, so a test can tell a notification that was ignored from one that
 * drew. Each view draws once on construction, which is why the counts start at 1. The tests also
 * cover changing the model, replacing the content widget and destroying the view before its model.
 */
#include "kestrovale/prompter/controls/prompter_model_builder.h"

#include "controls/flag_model.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FlagModel;

namespace {

// Equality compares these three flags alone. A notification that only moved `ticks` therefore
// selects an equal value.
struct Flags {
    bool playing = false;
    bool busy = false;
    bool mirrored = false;
    friend bool operator==(const Flags &, const Flags &) = default;
};

Flags flagsOf(const FlagModel &model)
{
    return {model.playing, model.busy, model.mirrored};
}

// The builder from `inPlace()` captures `this`, so a `Counting` must outlive the view that uses
// it. The tests declare it before the view, which makes it be destroyed after.
struct Counting {
    int builds = 0;
    int created = 0;
    /// Makes a label once and then updates it in place.
    PrompterModelBuilder<Flags>::Builder inPlace()
    {
        return [this](QWidget *current, const Flags &flags) -> QWidget * {
            ++builds;
            // The cast is unchecked and holds because every widget this builder returns is a
            // `QLabel`.
            auto *label = static_cast<QLabel *>(current);
            if (!label) {
                label = new QLabel;
                ++created;
            }
            // One digit for each flag in the order playing, busy, mirrored: playing and mirrored
            // without busy gives "101".
            label->setText(QStringLiteral("%1%2%3")
                               .arg(int(flags.playing))
                               .arg(int(flags.busy))
                               .arg(int(flags.mirrored)));
            return label;
        };
    }
};

TEST(PrompterModelBuilderTest, RedrawsOnlyWhenAFlagChanges)
{
    FlagModel model;
    Counting counting;
    PrompterModelBuilder<Flags> view(&model, &FlagModel::changed,
                                     std::function<Flags(const FlagModel &)>(flagsOf), counting.inPlace());
    EXPECT_EQ(counting.builds, 1);

    for (int i = 0; i < 50; ++i) {
        ++model.ticks;
        model.notify();
    }
    EXPECT_EQ(counting.builds, 1) << "notifications that change no flag draw nothing";

    model.busy = true;
    model.notify();
    // Repeated with no change in between: the selected value equals the last one, so the count
    // rises by one, not two.
    model.notify();
    EXPECT_EQ(counting.builds, 2);
    model.mirrored = true;
    model.playing = true;
    model.notify();
    EXPECT_EQ(counting.builds, 3) << "two flags in one notification: one redraw";
    model.busy = false;
    model.busy = true; // back and forth between two notifications is no change
    model.notify();
    EXPECT_EQ(counting.builds, 3);

    EXPECT_EQ(view.value(), (Flags{true, true, true}));
    EXPECT_EQ(static_cast<QLabel *>(view.content())->text(), u"111");
    EXPECT_EQ(counting.created, 1) << "the content was updated in place";
}

TEST(PrompterModelBuilderTest, NewInputsListenToTheNewModelOnly)
{
    FlagModel first;
    FlagModel second;
    second.playing = true;
    Counting counting;
    const std::function<Flags(const FlagModel &)> select = flagsOf;
    PrompterModelBuilder<Flags> view(&first, &FlagModel::changed, select, counting.inPlace());

    view.setInputs(&second, &FlagModel::changed, select, counting.inPlace());
    EXPECT_EQ(counting.builds, 2) << "new inputs draw once";
    EXPECT_TRUE(view.value().playing);

    first.busy = true;
    first.notify();
    EXPECT_EQ(counting.builds, 2) << "the old model is no longer heard";
    second.mirrored = true;
    second.notify();
    EXPECT_EQ(counting.builds, 3);
}

TEST(PrompterModelBuilderTest, ANewContentReplacesTheOld)
{
    FlagModel model;
    int made = 0;
    PrompterModelBuilder<Flags> view(&model, &FlagModel::changed,
                                     std::function<Flags(const FlagModel &)>(flagsOf),
                                     [&](QWidget *, const Flags &) -> QWidget * {
                                         ++made;
                                         return new QLabel;
                                     });
    // `QPointer` becomes null when its widget is destroyed. No events run before it is read again,
    // so the old content has to be gone by the time `notify()` returns.
    QPointer<QWidget> old = view.content();
    model.playing = true;
    model.notify();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(old.isNull()) << "the replaced content is deleted";
    // The builder makes its label without a parent; the view takes it as its own child.
    EXPECT_EQ(view.content()->parentWidget(), &view);
}

TEST(PrompterModelBuilderTest, ARemovedViewStopsListening)
{
    FlagModel model;
    int builds = 0;
    {
        // The view lives in an inner scope so that the model outlasts it and can still notify. The
        // one build counted is the one from construction.
        PrompterModelBuilder<Flags> view(&model, &FlagModel::changed,
                                         std::function<Flags(const FlagModel &)>(flagsOf),
                                         [&](QWidget *current, const Flags &) -> QWidget * {
                                             ++builds;
                                             return current ? current : new QLabel;
                                         });
    }
    model.playing = true;
    model.notify();
    EXPECT_EQ(builds, 1);
}

} // namespace
