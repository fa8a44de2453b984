#pragma once

// The ground of the panel's tests: a shown, active desk window speaking
// English with the panel at its right, over a played assistant and a
// recording editor; the panel's parts found by their keys.

#include "kestrovale/ai/ai_chat_consent.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai/testing/scripted_assistant.h"
#include "kestrovale/desktop_ai_panel/ai_panel.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace kestrovale::testing {

class AiPanelTest : public TestFixture
{
protected:
    AiPanelTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(900, 700);
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        consent->allow(AiProvider::anthropic);
    }

    ~AiPanelTest() override
    {
        // The panel reads the model: it goes first, and a card it left open
        // answers its question from the event loop.
        window.reset();
        settle();
    }

    /// The inputs as the editor gives them; a test may change them before `make`.
    AiPanelInputs inputs(bool readOnly = false)
    {
        return AiPanelInputs{
            .service = assistant.service(),
            .editor = editor.editor(readOnly),
            .consent = consent,
            .askConsent = [this](AiProvider provider) -> QCoro::Task<bool> {
                asked.append(provider);
                co_return consentAnswer;
            },
            .openKeySettings = [this]() -> QCoro::Task<void> {
                ++settingsOpened;
                co_return;
            },
            .onOpenChanged =
                [this](bool open) {
                    openRequests.append(open);
                    model->setOpen(open);
                },
            .open = true,
        };
    }

    /// The model and its panel, shown, after the first load.
    void make(AiPanelInputs given)
    {
        model = std::make_unique<AiPanelModel>(std::move(given));
        panel = new AiPanel(model.get(), window.get());
        window->layout()->addWidget(panel);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitUntil([&] { return !model->loading(); }));
        settle();
    }
    void make(bool readOnly = false) { make(inputs(readOnly)); }

    /// Lets queued pieces, ends and layouts run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T *part(QStringView key) const
    {
        return window->findChild<T *>(key.toString());
    }
    template <typename T = QWidget>
    T *partIn(const QWidget *within, QStringView key) const
    {
        return within ? within->findChild<T *>(key.toString()) : nullptr;
    }
    bool shown(QStringView key) const
    {
        const QWidget *found = part(key);
        return found && found->isVisibleTo(window.get());
    }
    void click(QWidget *target)
    {
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->isVisibleTo(window.get())) << target->objectName().toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }
    void click(QStringView key)
    {
        QWidget *target = part(key);
        ASSERT_TRUE(target) << key.toString().toStdString();
        click(target);
    }

    QPlainTextEdit *composer() const { return part<QPlainTextEdit>(aiComposerKey); }
    /// Types into the composer, which takes the focus first.
    void type(const QString &text)
    {
        composer()->setFocus();
        QTest::keyClicks(composer(), text);
    }
    void pressSend(Qt::KeyboardModifiers modifiers = Qt::ControlModifier, Qt::Key key = Qt::Key_Return)
    {
        QTest::keyClick(composer(), key, modifiers);
        settle();
    }

    /// The widget of the newest turn of a kind.
    const AiTurn *lastTurn(bool (*is)(const AiTurn &)) const
    {
        for (auto it = model->turns().rbegin(); it != model->turns().rend(); ++it)
            if (is(*it))
                return &*it;
        return nullptr;
    }
    const AiTurn *lastEdit() const
    {
        return lastTurn([](const AiTurn &turn) { return turn.edit() != nullptr; });
    }
    const AiTurn *lastChat() const
    {
        return lastTurn([](const AiTurn &turn) { return turn.chat() != nullptr; });
    }
    QWidget *viewOf(const AiTurn *turn) const { return turn ? part(aiTurnKey(turn->id)) : nullptr; }

    /// Plays a whole answer to the newest request.
    void answer(const QStringList &pieces)
    {
        for (const QString &piece : pieces)
            assistant.send(assistant.last(), piece);
        assistant.end(assistant.last());
        settle();
    }

    const l10n::AppLocalizations &texts() const { return l10n::l10n(window.get()); }

    ScriptedAssistant assistant;
    RecordingEditor editor{QStringLiteral("Good evening and welcome to the show.")};
    MemoryAiPreferences preferences;
    std::shared_ptr<AiChatConsent> consent = std::make_shared<AiChatConsent>(preferences.access());
    QList<AiProvider> asked;
    bool consentAnswer = true;
    int settingsOpened = 0;
    QList<bool> openRequests;
    std::unique_ptr<AiPanelModel> model;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    AiPanel *panel = nullptr;
};

} // namespace kestrovale::testing
