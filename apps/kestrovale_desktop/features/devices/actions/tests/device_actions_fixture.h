#pragma once

// One scene of the device actions: a shown, active page in the desk palette
// speaking English with its notice host, the actions over a scripted hub,
// an alias store in a temporary preference file and known devices in
// memory; the add-device sheet and the promote action are recorded, not
// opened. Another window's host stays behind a page that goes, so that a
// notice shown after the page went would be seen there.

#include "scripted_device_hub.h"

#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/notice_host_model.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/device_actions/device_actions.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// A notice as the page's host holds it.
struct ShownNotice {
    QString text;
    NoticeTone tone = NoticeTone::info;
    friend bool operator==(const ShownNotice &, const ShownNotice &) = default;
};

inline std::ostream &operator<<(std::ostream &out, const ShownNotice &notice)
{
    return out << int(notice.tone) << " " << notice.text.toStdString();
}

class DeviceActionsScene
{
public:
    DeviceActionsScene()
    {
        DeskThemeScope::install(page.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(page.get(), l10n::DeskLocale::parse(u"en"));
        page->resize(900, 640);
        pageNotices = new KestrovaleNoticeHost(page.get());
        page->show();
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        actions = std::make_unique<DeviceActions>(DeviceActionsInputs{
            .page = page.get(),
            .hub = hub,
            .aliases = aliases,
            .knownDevices = knownDevices,
            .promoteDevice = [this](const QString &deviceId) { promoted.append(deviceId); },
            .addDeviceSheet = [this](QWidget *, std::optional<QString> about) -> QCoro::Task<void> {
                sheetsAbout.append(std::move(about));
                co_return;
            }});
    }
    /// A dialog left open is answered no once the page goes, and a held
    /// answer is let go: every action started ends before the scene does.
    ~DeviceActionsScene()
    {
        page.reset();
        hub->openGate();
        EXPECT_TRUE(waitUntil([this] { return allDone(); }));
        // What the closed dialogs left for a later turn goes too.
        drainEvents();
    }

    /// Starts the action; it runs until its first wait.
    void start(QCoro::Task<void> action)
    {
        auto flag = std::make_shared<bool>(false);
        m_done.push_back(flag);
        m_running.push_back(std::make_unique<QCoro::Task<void>>(
            [](QCoro::Task<void> inner, std::shared_ptr<bool> done) -> QCoro::Task<void> {
                co_await inner;
                *done = true;
            }(std::move(action), flag)));
    }
    /// Every action started has ended (waiting for it a while).
    bool finished()
    {
        return waitUntil([this] { return allDone(); });
    }

    /// The dialog open over the page, past its entrance; null when none is.
    DeskModalOverlay *dialog() const
    {
        if (!page)
            return nullptr;
        // A layer's own meta-object is not its class's: look by cast.
        for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child); overlay && !overlay->isClosing()) {
                overlay->transition()->finish();
                return overlay;
            }
        return nullptr;
    }
    bool dialogOpens()
    {
        return waitUntil([this] { return dialog() != nullptr; });
    }
    /// The texts of the open dialog's labels, in the order they were made.
    QStringList dialogTexts() const
    {
        QStringList texts;
        if (DeskModalOverlay *overlay = dialog())
            for (const QLabel *label : overlay->findChildren<QLabel *>())
                texts.append(label->text());
        return texts;
    }
    /// The open dialog's button of that object name, or, failing that, of
    /// that label.
    DeskButton *button(const QString &keyOrLabel) const
    {
        DeskModalOverlay *overlay = dialog();
        if (!overlay)
            return nullptr;
        if (auto *named = overlay->findChild<DeskButton *>(keyOrLabel))
            return named;
        for (DeskButton *found : overlay->findChildren<DeskButton *>())
            if (found->label() == keyOrLabel)
                return found;
        return nullptr;
    }
    void press(const QString &keyOrLabel)
    {
        DeskButton *found = button(keyOrLabel);
        ASSERT_TRUE(found) << keyOrLabel.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    /// The notice the page shows or is about to; none while it shows none.
    std::optional<ShownNotice> notice() const { return noticeOf(pageNotices); }
    static std::optional<ShownNotice> noticeOf(const KestrovaleNoticeHost *host)
    {
        if (!host)
            return std::nullopt;
        const NoticeHostModel &model = *host->model();
        std::optional<NoticeId> id = model.waiting();
        if (!id)
            id = model.current();
        if (!id)
            return std::nullopt;
        const std::optional<NoticeEntryInfo> entry = model.entry(*id);
        return entry ? std::optional(ShownNotice{.text = entry->text, .tone = entry->tone}) : std::nullopt;
    }

    /// A linked tablet with a library here, as the hub mounts it.
    static MountedSource tablet(const QString &name = QStringLiteral("Studio iPad"))
    {
        return MountedSource{.deviceId = QStringLiteral("tab"),
                             .name = name,
                             .kind = DeviceKind::tablet,
                             .online = true,
                             .scripts = {},
                             .libraryAnswered = true,
                             .paired = true,
                             .caps = DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             .tier = DeviceTier::linked,
                             .mediaCapable = false,
                             .localDisplay = false,
                             .inItsSession = false};
    }
    void alias(const QString &deviceId, const QString &name)
    {
        start(aliases->rename(deviceId, name));
        EXPECT_TRUE(finished());
    }

    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    KestrovaleNoticeHost *pageNotices = nullptr;
    std::shared_ptr<ScriptedDeviceHub> hub = std::make_shared<ScriptedDeviceHub>();
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(QStringLiteral("preferences.json"))})};
    std::shared_ptr<DeviceAliasStore> aliases = std::make_shared<DeviceAliasStore>(preferences);
    std::shared_ptr<SecureKnownDevicesStore> knownDevices = std::make_shared<SecureKnownDevicesStore>(
        std::make_shared<MemorySecretStore>(), [](const QString &) { return false; });
    QStringList promoted;
    QList<std::optional<QString>> sheetsAbout;
    std::unique_ptr<DeviceActions> actions;

private:
    bool allDone() const
    {
        for (const std::shared_ptr<bool> &done : m_done)
            if (!*done)
                return false;
        return true;
    }

    std::vector<std::shared_ptr<bool>> m_done;
    std::vector<std::unique_ptr<QCoro::Task<void>>> m_running;
};

} // namespace kestrovale::testing
