/*
 * Exercises ContentMemo as a cache bounded by total weight that evicts the least recently used
 * entries first. Most tests fill a small memo and compare its full listing, so the expected
 * strings check order, weights and values together. A second helper cross-checks the totals
 * against the entries. The compute callbacks return counters or values that must not appear, which
 * shows whether a recall was a hit.
 */
#include "kestrovale/domain/content_memo.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <tuple>
#include <vector>

using namespace kestrovale;

namespace {

using Memo = ContentMemo<QString, int>;

/// The memo's entries, least recently used first, as "key:weight=value".
std::vector<std::string> listed(const Memo &memo)
{
    std::vector<std::string> entries;
    for (const Memo::Entry &entry : memo.entries())
        entries.push_back(entry.key.toStdString() + ":" + std::to_string(entry.weight) + "="
                          + std::to_string(entry.value));
    return entries;
}

/// The weights add up, and every listed key is known.
void expectConsistent(const Memo &memo)
{
    qsizetype total = 0;
    for (const Memo::Entry &entry : memo.entries()) {
        // Relies on knows() not changing the order, or the check itself would disturb what it
        // checks.
        EXPECT_TRUE(memo.knows(entry.key));
        total += entry.weight;
    }
    EXPECT_EQ(total, memo.totalWeight());
    EXPECT_EQ(qsizetype(memo.entries().size()), memo.size());
    EXPECT_LE(memo.totalWeight(), memo.capacity());
}

const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");
const QString C = QStringLiteral("C");

} // namespace

TEST(ContentMemo, EvictsTheLeastRecentlyUsed)
{
    Memo memo(10);
    memo.remember(A, 4, 1);
    memo.remember(B, 4, 2);
    // 4 + 4 + 4 is 12, over the capacity of 10, so A goes and 8 remains.
    memo.remember(C, 4, 3);
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"B:4=2", "C:4=3"}));
    expectConsistent(memo);

    Memo recalled(10);
    recalled.remember(A, 4, 1);
    recalled.remember(B, 4, 2);
    // The hit returns the stored 1, not -1, and makes A the newest, so adding C now evicts B
    // instead.
    EXPECT_EQ(recalled.recall(A, 4, [] { return -1; }), 1);
    recalled.remember(C, 4, 3);
    EXPECT_EQ(listed(recalled), (std::vector<std::string>{"A:4=1", "C:4=3"}));
    expectConsistent(recalled);
}

TEST(ContentMemo, EvictsAsManyAsTheNewWeightNeeds)
{
    Memo memo(10);
    memo.remember(A, 3, 1);
    memo.remember(B, 3, 2);
    memo.remember(C, 3, 3);
    // A weight equal to the capacity still fits, but only once all three older entries are gone.
    memo.remember(QStringLiteral("D"), 10, 4);
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"D:10=4"}));
    expectConsistent(memo);
}

TEST(ContentMemo, WeightsBelowOneCountAsOne)
{
    Memo memo(2);
    memo.remember(A, 0, 1);
    // Zero and negative weights both become 1, so two entries fill a capacity of 2 and C pushes
    // out A. The detector weighs by text length, so an empty paragraph arrives with weight 0.
    memo.remember(B, -5, 2);
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"A:1=1", "B:1=2"}));
    memo.remember(C, 0, 3);
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"B:1=2", "C:1=3"}));
    expectConsistent(memo);
}

TEST(ContentMemo, TooHeavyValueIsReturnedButNotStored)
{
    Memo memo(10);
    memo.remember(A, 4, 1);
    // 11 exceeds the capacity of 10, so the call changes nothing, not even the value already held
    // under A.
    memo.remember(A, 11, 2); // an older value of the key remains
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"A:4=1"}));

    int computed = 0;
    EXPECT_EQ(memo.recall(B, 11,
                          [&] {
                              ++computed;
                              return 7;
                          }),
              7);
    EXPECT_EQ(memo.recall(B, 11,
                          [&] {
                              ++computed;
                              return 7;
                          }),
              7);
    // Both recalls of B had to compute, as the first result was returned without being kept.
    EXPECT_EQ(computed, 2);
    EXPECT_FALSE(memo.knows(B));
    expectConsistent(memo);
}

TEST(ContentMemo, RecallComputesOnlyWhatItDoesNotHold)
{
    Memo memo(10);
    int computed = 0;
    // Each computation gives a new number, so getting 1 twice for A proves that the second came
    // from the memo.
    const auto compute = [&] { return ++computed; };
    EXPECT_EQ(memo.recall(A, 2, compute), 1);
    EXPECT_EQ(memo.recall(A, 2, compute), 1);
    EXPECT_EQ(memo.recall(B, 2, compute), 2);
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"A:2=1", "B:2=2"}));
}

TEST(ContentMemo, RememberReplacesAndMakesNewest)
{
    Memo memo(10);
    memo.remember(A, 4, 1);
    memo.remember(B, 4, 2);
    // The old weight of A is released first: 4 for B plus the new 2 makes 6.
    memo.remember(A, 2, 9);
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"B:4=2", "A:2=9"}));
    EXPECT_EQ(memo.totalWeight(), 6);
    // The heavier replacement evicts the other entry, never itself.
    memo.remember(A, 8, 10);
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"A:8=10"}));
    expectConsistent(memo);
}

TEST(ContentMemo, KnowsLeavesTheOrderAlone)
{
    Memo memo(10);
    memo.remember(A, 4, 1);
    memo.remember(B, 4, 2);
    // Asking about A does not refresh it, unlike a recall, so A is still the oldest and is evicted
    // when C arrives.
    EXPECT_TRUE(memo.knows(A));
    EXPECT_FALSE(memo.knows(C));
    memo.remember(C, 4, 3);
    EXPECT_FALSE(memo.knows(A));
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"B:4=2", "C:4=3"}));
}

TEST(ContentMemo, EntriesFromLeastToMostRecentlyUsed)
{
    Memo memo(100);
    memo.remember(A, 1, 1);
    memo.remember(B, 1, 2);
    memo.remember(C, 1, 3);
    // A hit moves B behind C, to the most recent end.
    memo.recall(B, 1, [] { return -1; });
    EXPECT_EQ(listed(memo), (std::vector<std::string>{"A:1=1", "C:1=3", "B:1=2"}));

    // Remembering the entries elsewhere in that order keeps their recency.
    Memo copy(100);
    // An entry that was there before stays older than all those copied in. importParagraphVerdicts
    // relies on this same replay.
    copy.remember(QStringLiteral("old"), 1, 0);
    for (const Memo::Entry &entry : memo.entries())
        copy.remember(entry.key, entry.weight, entry.value);
    EXPECT_EQ(listed(copy), (std::vector<std::string>{"old:1=0", "A:1=1", "C:1=3", "B:1=2"}));
}

TEST(ContentMemo, CompositeKeys)
{
    // The detector keys verdicts by text, prior, pinned flag and scope.
    using Key = std::tuple<QString, QString, bool, QString>;
    struct KeyHash {
        std::size_t operator()(const Key &key) const
        {
            return qHashMulti(0, std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key));
        }
    };
    ContentMemo<Key, QString, KeyHash> memo(100);
    const Key pinned{QStringLiteral("Hallo Welt"), QStringLiteral("de"), true, QStringLiteral("*")};
    // Differs from the other key only in the flag, so a hash or comparison that mixed the two up
    // would show here.
    const Key unpinned{QStringLiteral("Hallo Welt"), QStringLiteral("de"), false, QStringLiteral("*")};
    memo.remember(pinned, 10, QStringLiteral("de"));
    EXPECT_TRUE(memo.knows(pinned));
    EXPECT_FALSE(memo.knows(unpinned));
    EXPECT_EQ(memo.recall(unpinned, 10, [] { return QStringLiteral("en"); }), QStringLiteral("en"));
    // Still the value stored for the pinned key: computing "en" for the unpinned one did not
    // overwrite it.
    EXPECT_EQ(memo.recall(pinned, 10, [] { return QString(); }), QStringLiteral("de"));
}
