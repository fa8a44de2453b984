#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <memory>

namespace kestrovale::testing {

/// A speech model manager over a fake store whose transfers end when the
/// test says so; every transfer left running is ended before the manager
/// goes, so no coroutine stays suspended past the test.
class PackManagerFixture : public TestFixture
{
protected:
    using Pack = FakePackStore::Pack;

    void makeManager(QList<SpeechModelSpec> catalog)
    {
        manager = std::make_shared<SpeechModelManager>(
            std::move(catalog), store, SpeechModelManagerSettings{.runStartupCleanup = false});
    }

    static Pack installed(bool outdated = false)
    {
        return Pack{.installed = true, .version = QStringLiteral("2025-01-01"), .outdated = outdated};
    }

    void endTransfers()
    {
        for (int round = 0; round < 10; ++round) {
            const auto running = store->transfers; // ending one may start another
            bool ended = false;
            for (const auto &transfer : running) {
                if (!transfer->result) {
                    store->finish(transfer, StoreFailure::cancelled());
                    ended = true;
                }
            }
            if (!ended)
                break;
        }
    }

    void TearDown() override
    {
        endTransfers();
        manager.reset();
        store->transfers.clear();
        store->lastStillFailed = {};
    }

    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<SpeechModelManager> manager;
};

} // namespace kestrovale::testing
