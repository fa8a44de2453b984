// A callable over an object it does not keep: it calls through while the
// object lives, gives the fallback after, and holds no strong reference.

#include "kestrovale/core/while_alive.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

struct Settings {
    QString name = u"studio"_s;
    int calls = 0;
};

// A target without a shared owner: it is handed over as a raw pointer, and its deletion alone must
// switch the callable to the fallback.
class Named final : public QObject
{
public:
    QString greet(const QString &who) const { return objectName() + u", "_s + who; }
};

TEST(WhileAlive, CallsThroughWhileTheSharedObjectLivesAndGivesTheFallbackAfter)
{
    auto settings = std::make_shared<Settings>();
    // The fallback stands between the object and the function. Arguments of the call follow the
    // object, so suffixed(" A") runs the lambda with the settings and " A".
    const std::function<std::optional<QString>(const QString &)> suffixed = whileAlive(
        settings, std::nullopt,
        [](const Settings &s, const QString &suffix) -> std::optional<QString> { return s.name + suffix; });

    EXPECT_EQ(suffixed(u" A"_s), u"studio A"_s);
    settings->name = u"booth"_s;
    EXPECT_EQ(suffixed(u" B"_s), u"booth B"_s) << "each call reads the object as it is then";

    // This was the only owner, so the object dies here and the next call gives the fallback
    // without running the lambda.
    settings.reset();
    EXPECT_EQ(suffixed(u" C"_s), std::nullopt);
}

TEST(WhileAlive, HoldsNoStrongReference)
{
    auto settings = std::make_shared<Settings>();
    const std::weak_ptr<Settings> watch = settings;
    const auto name = whileAlive(settings, QString(), [](const Settings &s) { return s.name; });
    // The copy is the one called after the reset, so it must carry both the fallback and the link
    // to the object.
    const auto copy = name;

    EXPECT_EQ(settings.use_count(), 1) << "neither the callable nor its copy owns the object";
    settings.reset();
    // Expiry proves that the reset destroyed the object; a hidden strong reference would have kept
    // it.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(copy(), QString());
}

TEST(WhileAlive, AnswersAValueNeverAReferenceIntoTheObject)
{
    auto settings = std::make_shared<Settings>();
    // The lambda returns a reference into the object, which would dangle after the reset. The
    // callable's own result is a QString by value, so `before` keeps "studio".
    const auto name = whileAlive(settings, u"none"_s,
                                 [](const Settings &s) -> const QString & { return s.name; });
    static_assert(std::is_same_v<decltype(name()), QString>);
    const QString before = name();
    settings.reset();
    EXPECT_EQ(before, u"studio"_s);
    EXPECT_EQ(name(), u"none"_s);
}

TEST(WhileAlive, ACallThatAnswersNothingRunsOnlyWhileTheObjectLives)
{
    auto settings = std::make_shared<Settings>();
    const std::weak_ptr<Settings> watch = settings;
    // With no result there is no fallback to pass. The object arrives as a non-const reference, so
    // calls can change it: 2 and 3 add up to 5.
    const std::function<void(int)> count = whileAlive(settings, [](Settings &s, int by) { s.calls += by; });

    count(2);
    count(3);
    EXPECT_EQ(settings->calls, 5);
    EXPECT_EQ(settings.use_count(), 1);
    settings.reset();
    count(4); // nothing left to reach, and nothing happens
    EXPECT_TRUE(watch.expired());
}

TEST(WhileAlive, AQObjectIsReachedUntilItIsDestroyed)
{
    // It has no parent, so the `delete` below is what ends it.
    auto *named = new Named;
    named->setObjectName(u"Kestrovale"_s);
    const auto greeting = whileAlive(named, u"gone"_s, [](const Named &object, const QString &who) {
        return object.greet(who);
    });

    EXPECT_EQ(greeting(u"reader"_s), u"Kestrovale, reader"_s);
    delete named;
    EXPECT_EQ(greeting(u"reader"_s), u"gone"_s);

    // The cast gives the null pointer a type to deduce from. The lambda would answer true, so
    // false can only be the fallback.
    const auto none = whileAlive(static_cast<Named *>(nullptr), false, [](const Named &) { return true; });
    EXPECT_FALSE(none()) << "a null object is as good as a destroyed one";
}

} // namespace
} // namespace kestrovale
