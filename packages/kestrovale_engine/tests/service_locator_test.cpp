#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/service_locator.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

class ServiceLocatorTest : public kestrovale::testing::TestFixture
{};

struct Clock {
    static constexpr QStringView serviceKey = u"Clock";
    int ticks = 0;
};

struct Greeter {
    static constexpr QStringView serviceKey = u"Greeter";
    virtual ~Greeter() = default;
    virtual QString greet() const = 0;
};

struct EnglishGreeter final : Greeter {
    QString greet() const override { return u"hello"_s; }
};

TEST_F(ServiceLocatorTest, FindsServicesByTheirKeyInRegistrationOrder)
{
    ServiceLocator services;
    EXPECT_FALSE(services.has<Clock>());
    EXPECT_EQ(services.find<Clock>(), nullptr);
    EXPECT_THROW(services.get<Clock>(), std::logic_error);

    services.addAs<Greeter>(std::make_shared<EnglishGreeter>());
    auto clock = std::make_shared<Clock>();
    services.add(clock);
    services.get<Clock>().ticks = 3;

    EXPECT_EQ(clock->ticks, 3);
    EXPECT_EQ(services.get<Greeter>().greet(), u"hello"_s);
    EXPECT_EQ(services.find<Clock>(), clock);
    EXPECT_EQ(services.order(), (QStringList{u"Greeter"_s, u"Clock"_s}));
}

TEST_F(ServiceLocatorTest, ASecondRegistrationThrowsAndKeepsTheFirst)
{
    ServiceLocator services;
    auto first = std::make_shared<Clock>();
    services.add(first);
    EXPECT_THROW(services.add(std::make_shared<Clock>()), std::logic_error);
    EXPECT_EQ(services.find<Clock>(), first);
    EXPECT_EQ(services.order().size(), 1);
}

/// Notes, as it goes, which services it could still look up.
struct Going {
    QStringList *journal;
    const ServiceLocator *services;
    QString name;
    ~Going()
    {
        journal->append(name + u": clock "_s + (services->find<Clock>() ? u"there"_s : u"gone"_s)
                        + u", greeter "_s + (services->find<Greeter>() ? u"there"_s : u"gone"_s));
    }
};

struct Stage {
    static constexpr QStringView serviceKey = u"Stage";
    Stage(QStringList *journal, const ServiceLocator *services) : going{journal, services, u"stage"_s} {}
    Going going;
};

struct Reader {
    static constexpr QStringView serviceKey = u"Reader";
    Reader(QStringList *journal, const ServiceLocator *services) : going{journal, services, u"reader"_s} {}
    Going going;
};

TEST_F(ServiceLocatorTest, ServicesGoInTheReverseOrderOfRegistrationSeeingTheEarlierOnes)
{
    QStringList journal;
    {
        ServiceLocator services;
        services.add(std::make_shared<Stage>(&journal, &services));
        services.add(std::make_shared<Clock>());
        services.addAs<Greeter>(std::make_shared<EnglishGreeter>());
        services.add(std::make_shared<Reader>(&journal, &services));
    }
    EXPECT_EQ(journal,
              (QStringList{u"reader: clock there, greeter there"_s, u"stage: clock gone, greeter gone"_s}));
}

} // namespace
