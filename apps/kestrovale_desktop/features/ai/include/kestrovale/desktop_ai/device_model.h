#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/desktop_ai/model_file_probe.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_model_spec.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

enum class DevicePlatform { windows, linux };

constexpr auto enumNamesOf(DevicePlatform)
{
    return enumNameList(u"DevicePlatform", {u"windows", u"linux"});
}

/// What the model's rules judge about this computer.
struct DeviceFacts {
    DevicePlatform platform = DevicePlatform::linux;
    /// Total physical memory in whole MiB; none when it could not be read.
    std::optional<qint64> memoryMb;
    friend bool operator==(const DeviceFacts &, const DeviceFacts &) = default;
};

/// Why this computer may not use the on-device model.
enum class DeviceModelRefusal {
    memory,  ///< too little memory to run it
    storage, ///< too little free disk for its download; an installed file stays usable
};

constexpr auto enumNamesOf(DeviceModelRefusal)
{
    return enumNameList(u"DeviceModelRefusal", {u"memory", u"storage"});
}

struct DeviceModelRules {
    /// Less than this (in MiB) and the model is refused for memory.
    static constexpr qint64 minimumMemoryMb = 7600;
    /// Room kept free on the disk beyond the bytes still to download.
    static constexpr qint64 storageMarginBytes = 512LL * 1024 * 1024;

    /// The memory rule. A computer whose memory cannot be read is not
    /// refused; `installed` and `bytes` do not change this rule's answer.
    static std::optional<DeviceModelRefusal> refusal(const DeviceFacts &facts, bool installed, qint64 bytes);
    /// `storage` when the free bytes are known and short of the bytes still
    /// to download plus the margin; an unknown free space is not refused.
    static std::optional<DeviceModelRefusal> storageRefusal(std::optional<qint64> freeBytes,
                                                            qint64 missingBytes);
};

/// The free bytes of the disk holding a path (blocking; run in a background
/// job), as `desktopFreeDiskBytes` measures them.
using DeviceFreeBytes = std::function<std::optional<qint64>(const QString &path)>;

/// Opens a model file that no digest vouches for, away from the app.
using ModelFileCheck = std::function<QCoro::Task<ModelProbeVerdict>(QString path)>;

struct DeviceModelSettings {
    /// The pack; the built-in language model entry when not given (tests
    /// give a small one).
    std::optional<SpeechModelSpec> pack;
    /// `desktopFreeDiskBytes` when not given.
    DeviceFreeBytes freeBytes;
    /// `probeModelFileInChildProcess` with the probe beside the program when
    /// not given.
    ModelFileCheck probe;
    /// The settings of the model's own pack manager.
    SpeechModelManagerSettings manager;
};

/// The on-device language model's file as a pack: its state, whether this
/// computer may use it, its download, pause and removal, and the path the
/// model holder loads. Changes of the pack and of the verdict notify.
class DeviceModel final : public Observable
{
    Q_OBJECT

public:
    /// The built-in pack of the model file.
    static const SpeechModelSpec &spec();

    /// `beforeRemove` unloads the model; it is awaited before the file goes.
    DeviceModel(std::function<QCoro::Task<void>()> beforeRemove,
                std::function<QCoro::Task<DeviceFacts>()> readFacts, std::shared_ptr<SpeechModelStore> store,
                DeviceModelSettings settings = {});
    ~DeviceModel() override;

    /// The pack this object manages (`spec` unless the settings named another).
    const SpeechModelSpec &pack() const;
    ModelState state() const;
    bool installed() const;
    /// Installed, not refused for memory, and the file is vouched for: by
    /// its digest, or, placed by hand, by a probe that opened it.
    bool ready() const;
    /// The model file while `ready`; otherwise none.
    std::optional<QString> path() const;
    /// The last verdict; none before the first judgement and when accepted.
    std::optional<DeviceModelRefusal> refusal() const;
    /// The first `refresh` has finished.
    bool judged() const;
    /// How the probe fared with the installed file when no digest vouches
    /// for it; none when it was not probed (or is no longer that file).
    std::optional<ModelProbeVerdict> probeVerdict() const;

    /// Re-reads the facts and re-judges, and probes an installed file that
    /// no digest vouches for (once per file); notifies on a new verdict or
    /// probe outcome and on its first run.
    QCoro::Task<void> refresh();
    /// Refreshes, then downloads (resuming a partial file) unless refused
    /// for memory or short of disk space, which starts no transfer.
    QCoro::Task<void> download();
    /// Pauses a running download; its partial file stays for a resume.
    void cancel();
    /// Unloads the model, deletes the pack, then refreshes.
    QCoro::Task<void> remove();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
