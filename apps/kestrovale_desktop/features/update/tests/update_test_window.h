#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/update/desk_update_gate.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

/// A main window's engine in virtual time, with a window that carries the
/// desk palette and the English catalog, and an update gate over it whose
/// stored policy the test writes before `restoreGate`.
struct UpdateTestWindow {
    UpdateTestWindow()
    {
        DeskThemeScope::install(root.get(), DeskColors::forWindow(true, 0xFFFF375F));
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->resize(1280, 820);
    }
    // The window's widgets go before the engine they belong to.
    ~UpdateTestWindow() { root.reset(); }

    /// A gate for build 812 (version 1.4.0 unless `version` is false) that
    /// holds the stored policy.
    std::unique_ptr<DeskUpdateGate> restoreGate(const std::optional<DeskUpdatePolicy> &stored,
                                                std::optional<qint64> build = 812, bool version = true,
                                                DeskInstallChannel channel = DeskInstallChannel::linuxDirect)
    {
        if (stored)
            QCoro::waitFor(engine.preferences().setText(u"update.policy.v1"_qs, stored->encode()));
        auto gate = std::make_unique<DeskUpdateGate>(
            std::make_shared<DeskUpdateClient>(), engine.preferences(),
            DeskUpdateGateSettings{
                .language = [] { return QStringLiteral("en"); },
                .build = [build, version]() -> QCoro::Task<std::optional<DeskUpdateBuild>> {
                    if (!build)
                        co_return std::nullopt;
                    co_return DeskUpdateBuild{
                        *build, version ? std::optional(QStringLiteral("1.4.0")) : std::nullopt};
                },
                .channel = [channel]() -> QCoro::Task<std::optional<DeskInstallChannel>> {
                    co_return channel;
                },
                .wallClock = clock,
                .clock = clock});
        QCoro::waitFor(gate->restore());
        return gate;
    }

    QTemporaryDir folder;
    FakeHost host;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    AppEngine engine{
        EngineInit{.endpoint = host.engineEnd(), .window = root.get()}, std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(QStringLiteral("preferences.json"))}),
        AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [](const QString &) {}}};
};

inline DeskUpdatePolicy requiredPolicy(std::optional<QString> message = std::nullopt)
{
    return DeskUpdatePolicy{.state = DeskUpdateState::required,
                            .forBuild = 812,
                            .latest = 900,
                            .message = message};
}

} // namespace kestrovale::testing
