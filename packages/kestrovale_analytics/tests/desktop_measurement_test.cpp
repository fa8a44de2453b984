#include "kestrovale/analytics/desktop_measurement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// Bytes counted up from `first`, so that each minted key is known.
std::function<std::optional<QByteArray>(int)> countingBytes(char first = 'A')
{
    return [first](int count) mutable {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes.append(first++);
        return std::optional(bytes);
    };
}

class DesktopMeasurementTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemoryMeasurementStore> store = std::make_shared<MemoryMeasurementStore>();
    bool mayMakeKey = true;
    DesktopMeasurement measurement{DesktopMeasurementSettings{.store = store,
                                                              .mayMakeKey = [this] { return mayMakeKey; },
                                                              .secureRandom = countingBytes()}};
    /// How many times `changed` was told.
    struct Told {
        int count = 0;
        int size() const { return count; }
        bool isEmpty() const { return count == 0; }
        void clear() { count = 0; }
    } changes;
    QMetaObject::Connection telling = QObject::connect(&measurement, &DesktopMeasurement::changed,
                                                       [this] { ++changes.count; });

    void measureAndCount()
    {
        measurement.setMeasuring(true);
        measurement.setCounting(DesktopFleetCounting::granted);
        changes.clear();
    }
    std::optional<QString> storedKey() const { return store->readText(u"desk.privacy.personKey"_s); }
};

TEST_F(DesktopMeasurementTest, TheAnswerIsToldWhenNewOrChangedAndOffForgetsThePersonKey)
{
    EXPECT_FALSE(measurement.answered());
    EXPECT_FALSE(measurement.measuring());
    measurement.setMeasuring(false);
    EXPECT_TRUE(measurement.answered()) << "an answer of off is an answer";
    EXPECT_EQ(changes.size(), 1);
    measurement.setMeasuring(false);
    EXPECT_EQ(changes.size(), 1) << "the same answer again";

    measureAndCount();
    ASSERT_TRUE(measurement.personKey());
    measurement.setMeasuring(false);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(storedKey());
    EXPECT_EQ(measurement.counting(), DesktopFleetCounting::granted) << "the counting choice stays";
    measurement.setMeasuring(true);
    EXPECT_EQ(measurement.personKey()->size(), 32) << "a new key is made on demand";
}

TEST_F(DesktopMeasurementTest, CountingIsGrantedOnlyWhileMeasuringAndAnythingElseForgetsTheKey)
{
    measurement.setCounting(DesktopFleetCounting::granted);
    EXPECT_FALSE(store->contains(u"desk.privacy.fleetMeasurement"_s)) << "granted while off stores nothing";
    EXPECT_TRUE(changes.isEmpty());

    measureAndCount();
    EXPECT_EQ(store->readText(u"desk.privacy.fleetMeasurement"_s), u"granted"_s);
    ASSERT_TRUE(measurement.personKey());
    measurement.setCounting(DesktopFleetCounting::granted);
    EXPECT_TRUE(changes.isEmpty()) << "the same choice again";
    measurement.setCounting(DesktopFleetCounting::refused);
    EXPECT_EQ(store->readText(u"desk.privacy.fleetMeasurement"_s), u"refused"_s);
    EXPECT_FALSE(storedKey());
    measurement.setCounting(DesktopFleetCounting::neverAsked);
    EXPECT_FALSE(store->contains(u"desk.privacy.fleetMeasurement"_s));
    EXPECT_EQ(changes.size(), 2);
}

struct KeyCase {
    const char *name;
    std::optional<QString> stored;
    bool mayMake;
    std::optional<QString> given;
    std::optional<QString> kept;
};

class PersonKeys : public DesktopMeasurementTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(PersonKeys, AStoredKeyOfTheRightShapeIsKeptElseOneIsMadeWhenAllowed)
{
    measureAndCount();
    if (GetParam().stored)
        store->writeText(u"desk.privacy.personKey"_s, *GetParam().stored);
    mayMakeKey = GetParam().mayMake;
    EXPECT_EQ(measurement.personKey(), GetParam().given);
    EXPECT_EQ(storedKey(), GetParam().kept);
    EXPECT_TRUE(changes.isEmpty()) << "reading the key tells nobody";
}

const QString key22 = u"abcdefghijklmnopqrstu-"_s;
const QString minted = QString::fromLatin1(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX")
                                               .toBase64(QByteArray::Base64UrlEncoding
                                                         | QByteArray::OmitTrailingEquals));

INSTANTIATE_TEST_SUITE_P(
    Keys, PersonKeys,
    ::testing::Values(KeyCase{"twenty_two_kept", key22, true, key22, key22},
                      KeyCase{"twenty_three_replaced", key22 + u"x"_s, true, minted, minted},
                      KeyCase{"wrong_letters_replaced", u"abcdefghijklmnopqrstu+"_s, true, minted, minted},
                      KeyCase{"none_made", std::nullopt, true, minted, minted},
                      KeyCase{"none_and_not_allowed", std::nullopt, false, std::nullopt, std::nullopt},
                      KeyCase{"wrong_and_not_allowed", key22 + u"x"_s, false, std::nullopt, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DesktopMeasurementTest, NoKeyWithoutMeasuringAndCountingOrWithoutASecureSource)
{
    EXPECT_FALSE(measurement.personKey()) << "never answered";
    measurement.setMeasuring(true);
    EXPECT_FALSE(measurement.personKey()) << "counting never asked";
    EXPECT_FALSE(storedKey());

    DesktopMeasurement withoutRandom{DesktopMeasurementSettings{.store = store}};
    measureAndCount();
    EXPECT_FALSE(withoutRandom.personKey());
    EXPECT_EQ(minted.size(), 32);
}

TEST_F(DesktopMeasurementTest, ForgettingTellsOnlyWhenThereWasAKey)
{
    measurement.forgetPersonKey();
    EXPECT_TRUE(changes.isEmpty());
    measureAndCount();
    ASSERT_TRUE(measurement.personKey());
    measurement.forgetPersonKey();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(storedKey());
}

TEST_F(DesktopMeasurementTest, EachObjectionIsObeyedOnceAndTheLatestThirtyTwoAreKept)
{
    measureAndCount();
    EXPECT_TRUE(measurement.adoptObjection(1'700'000'000));
    EXPECT_FALSE(measurement.measuring());
    EXPECT_FALSE(storedKey());
    EXPECT_EQ(changes.size(), 1);

    // The user switches it on again; the same objection heard again keeps it on.
    measurement.setMeasuring(true);
    EXPECT_FALSE(measurement.adoptObjection(1'700'000'000));
    EXPECT_TRUE(measurement.measuring());

    for (qint64 iat = 1; iat <= 32; ++iat)
        EXPECT_TRUE(measurement.adoptObjection(iat));
    const QStringList heard = store->readTextList(u"desk.privacy.heardObjections"_s).value_or(QStringList());
    ASSERT_EQ(heard.size(), DesktopMeasurement::heardObjectionsKept);
    EXPECT_EQ(heard.first(), u"1"_s) << "the 33rd dropped the oldest";
    EXPECT_EQ(heard.last(), u"32"_s);
    EXPECT_TRUE(measurement.adoptObjection(1'700'000'000)) << "fallen out of the list, it counts as new";
}

TEST_F(DesktopMeasurementTest, HalfAReadMakesTheQuestionDueOnceWhileNeverAnswered)
{
    measurement.noteReadEnded(0.49);
    EXPECT_FALSE(measurement.askDue());
    measurement.noteReadEnded(0.5);
    EXPECT_TRUE(measurement.askDue());
    measurement.noteReadEnded(0.9);
    EXPECT_EQ(changes.size(), 1) << "once";

    measurement.setMeasuring(false);
    EXPECT_FALSE(measurement.askDue()) << "answering ends it";
    measurement.noteReadEnded(1.0);
    EXPECT_FALSE(measurement.askDue()) << "an answered question is not asked again";
}

} // namespace
} // namespace kestrovale
