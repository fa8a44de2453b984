#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/result.h"

#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

/// Why an engine could not give an answer.
enum class AiFailureKind {
    /// The cloud allowance of this installation is used up.
    limit,
    /// The engine cannot take the request now (an overloaded service, the
    /// local model held by a request that may not be pre-empted).
    busy,
    /// The cloud service could not be reached, or did not answer in time.
    offline,
    /// Everything else.
    failed,
};
constexpr auto enumNamesOf(AiFailureKind)
{
    return enumNameList(u"AiFailureKind", {u"limit", u"busy", u"offline", u"failed"});
}

/// The part of a task that is longer than an engine accepts.
enum class TooLongPart { text, instruction, draft, history, sample, before, after };
constexpr auto enumNamesOf(TooLongPart)
{
    return enumNameList(u"TooLongPart",
                        {u"text", u"instruction", u"draft", u"history", u"sample", u"before", u"after"});
}

/// A part of the task is too long for the engine; nothing was sent. `limit`
/// is the largest size accepted: UTF-16 code units, or entries for `history`.
struct AiTooLong {
    TooLongPart part = TooLongPart::text;
    int limit = 0;
    friend bool operator==(const AiTooLong &, const AiTooLong &) = default;
};

/// The engine ran, but no text passed its answer checks.
struct AiUnwritten {
    friend bool operator==(const AiUnwritten &, const AiUnwritten &) = default;
};

/// The request was cancelled. Callers never show a message for it and keep
/// their state as it was before the request.
struct AiCancelled {
    friend bool operator==(const AiCancelled &, const AiCancelled &) = default;
};

/// The one failure value of every engine, so that callers handle one type:
/// a kind, and for `failed` possibly one of three refinements that callers
/// tell apart. Only a `limit` carries a renewal time.
///
///     if (failure.cancelled()) return;               // silent
///     if (const AiTooLong *tooLong = failure.tooLong()) showLimit(tooLong->limit);
class AiFailure
{
public:
    /// A failure of that kind; `limit` takes `AiFailure::limitUntil` for a renewal time.
    AiFailure(AiFailureKind kind) : m_kind(kind) {}
    AiFailure(AiTooLong tooLong) : m_kind(AiFailureKind::failed), m_refinement(tooLong) {}
    AiFailure(AiUnwritten unwritten) : m_kind(AiFailureKind::failed), m_refinement(unwritten) {}
    AiFailure(AiCancelled cancelled) : m_kind(AiFailureKind::failed), m_refinement(cancelled) {}

    /// The allowance is used up; it renews at `resetsAt` when the service
    /// said so (kept as a UTC time).
    static AiFailure limitUntil(std::optional<DateTime> resetsAt);

    AiFailureKind kind() const { return m_kind; }
    const std::optional<DateTime> &resetsAt() const { return m_resetsAt; }
    /// The too-long refinement, or null.
    const AiTooLong *tooLong() const { return std::get_if<AiTooLong>(&m_refinement); }
    bool unwritten() const { return std::holds_alternative<AiUnwritten>(m_refinement); }
    bool cancelled() const { return std::holds_alternative<AiCancelled>(m_refinement); }

    friend bool operator==(const AiFailure &, const AiFailure &) = default;

private:
    AiFailureKind m_kind;
    std::optional<DateTime> m_resetsAt;
    std::variant<std::monostate, AiTooLong, AiUnwritten, AiCancelled> m_refinement;
};

/// For logs and test failures: "AiFailure(offline)", "AiTooLong(history, 10)",
/// "AiUnwritten", "AiCancelled".
QString toString(const AiFailure &failure);

/// An engine's answer or its failure.
template <typename T>
using AiResult = Result<T, AiFailure>;

} // namespace kestrovale
