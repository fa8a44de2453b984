#pragma once

// The ground of the AI cards' tests: a shown, active desk window speaking a
// language, a real `DesktopAi` over a small pack (or the real one, never
// downloaded), and the cards opened over the window, driven by their keys.

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai/testing/small_model_pack.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"
#include "kestrovale/speech/speech_model_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

class DeskAiViewTest : public TestFixture
{
protected:
    DeskAiViewTest() { showWindow(u"en"); }

    void showWindow(QStringView language)
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(language));
        window->resize(900, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    /// The registration's settings: a computer with memory enough, room on
    /// the disk, and a hand-placed file the probe opens.
    DesktopAiSettings settings()
    {
        DesktopAiSettings made;
        made.owner = [] { return QStringLiteral("owner-1"); };
        made.makeBackend = [this] { return backend; };
        made.readFacts = [memory = memoryMb]() -> QCoro::Task<DeviceFacts> {
            co_return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = memory};
        };
        made.model.pack = pack;
        made.model.freeBytes = [](const QString &) -> std::optional<qint64> { return qint64(1) << 40; };
        made.model.probe = [](QString) -> QCoro::Task<ModelProbeVerdict> {
            co_return ModelProbeVerdict::opened;
        };
        return made;
    }

    /// The registered AI, once its pack has been judged.
    std::shared_ptr<DesktopAi> registered(DesktopAiSettings given)
    {
        DesktopAi::registerIn(*services, preferences, support(), std::move(given));
        std::shared_ptr<DesktopAi> ai = DesktopAi::current(*services);
        EXPECT_TRUE(waitUntil([&] { return ai->model().judged(); }));
        return ai;
    }
    std::shared_ptr<DesktopAi> registered() { return registered(settings()); }

    QString support() const { return folder.filePath(QStringLiteral("support-%1").arg(generation)); }

    /// Starts again as on another computer: a new engine's locator and an
    /// empty support folder; the preferences stay.
    void anotherComputer()
    {
        services = std::make_unique<ServiceLocator>();
        ++generation;
        memoryMb = 16384;
    }

    /// The pack's file where the store keeps it, marked installed.
    void placePack() { ASSERT_TRUE(placeModelPack(support(), pack, QByteArrayLiteral("GGUFfile"))); }

    /// The card on show, its opening finished; null when none is open.
    DeskModalOverlay *overlay() const
    {
        // The layer has no meta-object of its own: a cast tells it from other widgets.
        for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing()) {
                layer->transition()->finish();
                return layer;
            }
        return nullptr;
    }
    template <typename T = QWidget>
    T *part(QStringView key) const
    {
        DeskModalOverlay *layer = overlay();
        return layer ? layer->findChild<T *>(key.toString()) : nullptr;
    }
    /// Clicks the part with that key on the open card.
    void click(QStringView key)
    {
        QWidget *target = part(key);
        ASSERT_TRUE(target) << key.toString().toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
    }
    /// Waits for a started task to end.
    template <typename T>
    bool ends(const Running<T> &running)
    {
        return waitUntil([&] { return running.done(); });
    }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(QStringLiteral("preferences.json")), .files = {}})};
    std::unique_ptr<ServiceLocator> services = std::make_unique<ServiceLocator>();
    int generation = 0;
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    std::optional<qint64> memoryMb = 16384;
    SpeechModelSpec pack = smallModelPack();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

} // namespace kestrovale::testing
