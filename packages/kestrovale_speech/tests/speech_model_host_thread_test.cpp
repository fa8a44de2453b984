// The model host over real recogniser workers on the synthetic pack.

#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/testing/unguarded_loads.h"

#include "host_test_support.h"
#include "speech_test_support.h"
#include "synthetic_pack_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using testing::spinUntil;

TEST(SpeechModelHostThreads, TwoRealWorkersAreLeasedReleasedAndEvictedAndNoThreadIsLeft)
{
    SpeechModelHost host(SpeechModelHostSettings{
        .policy = HostPolicy::desktop(),
        .entry = recogniserWorkerEntry({.guard = testing::unguardedLoads()}),
    });
    QStringList exits;
    QObject::connect(&host, &ResidentModelHost::residentExited, [&](const QString &id) { exits << id; });
    ToneSessionPlan plan{.presenceModel = QStringLiteral(KESTROVALE_SILERO_VAD_FILE),
                         .window = OfflineWindowProfile::reading()};

    std::vector<std::shared_ptr<ModelLease>> leases;
    std::vector<std::shared_ptr<QStringList>> outputs;
    for (const QString &id : {u"synthetic-a"_qs, u"synthetic-b"_qs}) {
        auto request = host.request(testing::hostSpec(id, 50), testing::syntheticPackLoad(), plan);
        ASSERT_TRUE(spinUntil([&] { return request->isDone(); })) << id.toStdString();
        ASSERT_TRUE(request->outcome()->ok()) << toString(request->outcome()->error()).toStdString();
        auto lease = request->outcome()->value();
        auto lines = std::make_shared<QStringList>();
        lease->listen([lines](const LeaseItem &item) { *lines << testing::describe(item); });
        ASSERT_TRUE(spinUntil([&] { return lines->contains(u"Begun 1"_qs); }))
            << lines->join(u", "_qs).toStdString();
        leases.push_back(lease);
        outputs.push_back(lines);
    }
    EXPECT_EQ(host.liveWorkerThreads(), 2);

    for (const auto &lease : leases)
        lease->release();
    ASSERT_TRUE(spinUntil([&] {
        const auto list = host.residents();
        return std::all_of(list.begin(), list.end(),
                           [](const ResidentSnapshot &r) { return r.state == ResidentState::idle; });
    }));
    host.evictAllIdle(u"removed"_qs);
    ASSERT_TRUE(spinUntil([&] { return host.liveWorkerThreads() == 0; }));
    exits.sort();
    EXPECT_EQ(exits, (QStringList{u"synthetic-a"_qs, u"synthetic-b"_qs}));
    EXPECT_FALSE(host.hasActiveResident(u"synthetic-a"_qs));
}

} // namespace
} // namespace kestrovale
