/*
 * Drives a RemoteEditModel against a fake surface, with one script on one device and a virtual
 * clock shared by both of the model's time inputs. A test calls open() first, since typing,
 * saving, publishing and reading the shown text all dereference the model. Edits then go through
 * the model to the surface, grant() answers a pen ask from the surface's side, and publish() hands
 * the model a new home revision.
 */
#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_remote/remote_edit_model.h"
#include "kestrovale/editor_remote/testing/fake_remote_edit_surface.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>

namespace kestrovale::testing {

using namespace Qt::StringLiterals;

/// One script of a linked device, the fake hub and the model over them,
/// on virtual time.
class RemoteEditRig
{
public:
    // The model goes before the channel closes, so the closing finds no model left to react to it.
    ~RemoteEditRig()
    {
        model.reset();
        surface->closeChannel();
    }

    static inline const QString device = u"dev-1"_s;
    static inline const QString scriptId = u"s1"_s;

    // A given sourceText fills both text fields and the text argument is then ignored.
    static Script homeScript(const QString &text, qint64 rev, ScriptSource source = ScriptSource::local,
                             std::optional<QString> sourceText = std::nullopt)
    {
        return Script(ScriptFields{.id = scriptId,
                                   .title = u"Keynote"_s,
                                   .source = source,
                                   .languageCode = u"en"_s,
                                   .text = sourceText ? *sourceText : text,
                                   .rev = rev,
                                   .sourceText = sourceText});
    }

    void open(const Script &script, const QString &name = u"Studio Mac"_s)
    {
        // The screen before is gone before the next one opens.
        model.reset();
        // make_unique builds the new model before the assignment frees the old one, so without the
        // reset above two models would briefly share the surface.
        model = std::make_unique<RemoteEditModel>(RemoteEditInputs{.surface = surface,
                                                                   .deviceId = device,
                                                                   .script = script,
                                                                   .deviceName = name,
                                                                   .timers = clock,
                                                                   .wallClock = clock});
        // Connected anew for each model, but open() does not clear the flag: once true it stays
        // true.
        QObject::connect(model.get(), &RemoteEditModel::editKeptAsCopy, [this] { toldKeptAsCopy = true; });
    }

    /// A keystroke and the screen's save of the text it made.
    void type(const QString &text)
    {
        model->localEdit(scriptId);
        save(text);
    }
    void save(const QString &text)
    {
        const Script shown = model->shown();
        // A script with a source text is edited through that source, any other through its text.
        const Script draft = shown.sourceText() ? shown.withSourceText(text) : shown.withText(text);
        auto saving = model->save(draft);
        // The save must be done when the call returns, with no clock step. A failure here leaves
        // only this helper, and the calling test runs on.
        ASSERT_TRUE(saving.isReady());
    }
    void grant() { ASSERT_TRUE(surface->answerAcquire(scriptId, EditLeaseHolding{})); }
    void publish(const QString &text, qint64 rev) { model->setScript(homeScript(text, rev)); }
    std::optional<QString> draft() const { return surface->draftText(device, scriptId); }
    QString shownText() const { return model->shown().text(); }
    std::optional<Script> keepAsCopy()
    {
        auto keeping = model->keepAsCopy();
        return QCoro::waitFor(keeping);
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakeRemoteEditSurface> surface = std::make_shared<FakeRemoteEditSurface>();
    std::unique_ptr<RemoteEditModel> model;
    /// The model told once that an edit was kept as a copy.
    bool toldKeptAsCopy = false;
};

class RemoteEditFixture : public ::testing::Test, public RemoteEditRig
{};

} // namespace kestrovale::testing
