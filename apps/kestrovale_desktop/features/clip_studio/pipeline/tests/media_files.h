#pragma once

#include <QString>
#include <QStringList>

namespace kestrovale::testing {

/// Makes a media file with Debian ffmpeg's lavfi sources: runs
/// "ffmpeg -v error -y <arguments> <output>" and fails the test when ffmpeg
/// is missing or fails, so that media tests never skip.
void makeMedia(const QStringList &arguments, const QString &output);

} // namespace kestrovale::testing

#include <QCoro/QCoroTask>

#include <optional>

namespace kestrovale::testing {

/// The value of a task, awaited on a nested event loop; unlike
/// `QCoro::waitFor` it needs no default value (a `Result` has none).
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    const auto run = [&]() -> QCoro::Task<void> { value.emplace(co_await std::move(task)); };
    QCoro::waitFor(run());
    return std::move(*value);
}

} // namespace kestrovale::testing
