#pragma once

// The ground of the versions editor's widget tests: a shown desk window
// speaking English, scripts with a German version in every state, and the
// editor opened over the window as the editor screen opens it, with the
// scripts it hands on recorded.

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_versions/show_versions_editor.h"
#include "kestrovale/editor_versions/versions_editor.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoroTask>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestrovale::testing {

inline const QString de = QStringLiteral("de");

inline Script scriptOf(const QStringList &paragraphs, const QString &language = QStringLiteral("en"))
{
    return ScriptVersions::withBlocks(Script({.id = QStringLiteral("s1"),
                                              .languageCode = language,
                                              .text = paragraphs.join(QStringLiteral("\n\n")),
                                              .coverColor = 0xFF000000}));
}

inline QString idOf(const Script &script, qsizetype index)
{
    return ScriptVersions::blocks(script)[index].id;
}

inline const QStringList fourParagraphs = {QStringLiteral("The morning was cold and grey."),
                                           QStringLiteral("We walked down to the harbour."),
                                           QStringLiteral("The boats were already out at sea."),
                                           QStringLiteral("Nobody waited for us at the pier.")};

/// A German version over four blocks: a person's block, a fresh machine
/// block, a stale machine block, and a missing one.
inline Script germanScript()
{
    Script script = scriptOf(fourParagraphs);
    script = ScriptVersions::withVersionBlock(script, de, idOf(script, 0),
                                              QStringLiteral("Der Morgen war kalt."));
    script = ScriptVersions::withVersionBlock(script, de, idOf(script, 1),
                                              QStringLiteral("Wir gingen zum Hafen."),
                                              {.engine = QStringLiteral("device:m"), .touched = false});
    script = ScriptVersions::withVersionBlock(
        script, de, idOf(script, 2), QStringLiteral("Die Boote waren weg."),
        {.engine = QStringLiteral("device:m"), .src = QStringLiteral("older"), .touched = false});
    return script;
}

inline std::optional<VersionBlock> blockOf(const Script &script, const QString &language, const QString &id)
{
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, language);
    const VersionBlock *block = version ? version->blocks.find(id) : nullptr;
    return block ? std::optional<VersionBlock>(*block) : std::nullopt;
}

inline void drain()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

class VersionsEditorTest : public TestFixture
{
protected:
    VersionsEditorTest()
    {
        DeskThemeScope::install(root.get(), DeskColors::light());
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->resize(1300, 900);
        root->show();
        QApplication::setActiveWindow(root.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }
    ~VersionsEditorTest() override
    {
        updates.reset();
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drain();
    }

    /// Opens the editor over the window and waits for it to be shown.
    VersionsEditor *open(const Script &script, bool addFirst = false)
    {
        opened = script;
        task.emplace(showVersionsEditor(root.get(),
                                        {.script = script,
                                         .addFirst = addFirst,
                                         .isOnAir = [this] { return onAir; },
                                         .onChanged = [this](const Script &s) { handed.append(s); },
                                         .updates = updates.get()}));
        drain();
        return root->findChild<VersionsEditor *>();
    }

    template <typename T = QWidget>
    T *find(const QString &key) const
    {
        return root->findChild<T *>(key);
    }
    template <typename T = QWidget>
    T *find(QStringView key) const
    {
        return root->findChild<T *>(key.toString());
    }
    /// Presses the visible control named `key`.
    void press(const QString &key)
    {
        QWidget *widget = find(key);
        ASSERT_NE(widget, nullptr) << key.toStdString();
        ASSERT_TRUE(widget->isVisible()) << key.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        drain();
    }
    void press(QStringView key) { press(key.toString()); }

    /// The last script handed on; the opened one, with a failure, when none was.
    Script lastHanded() const
    {
        EXPECT_FALSE(handed.isEmpty()) << "nothing was handed on";
        return handed.isEmpty() ? opened : handed.last();
    }

    bool closed() const { return task && task->isReady(); }

    /// Closes the editor and waits until its modal has faded out and gone,
    /// so that the next editor's keys are the only ones.
    void closeAndWait(VersionsEditor *editor)
    {
        QPointer<VersionsEditor> gone(editor);
        editor->closeEditor();
        QTRY_VERIFY(gone.isNull());
        drain();
        handed.clear();
    }

    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    std::unique_ptr<VersionsUpdates> updates = std::make_unique<VersionsUpdates>();
    bool onAir = false;
    QList<Script> handed;
    Script opened = scriptOf({QStringLiteral("-")});
    std::optional<QCoro::Task<void>> task;
};

} // namespace kestrovale::testing
