#pragma once

// The row format of the codec's tables: a wire text, the message it reads
// as (or none) and the text that message is written back as.

#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kestrovale::testing {

struct CodecRow {
    const char *name;
    QString text;
    std::optional<SessionMessage> message;
    /// The text encode writes for the message; empty when it is the input.
    QString reencoded;
};

/// Each text decodes to its message; a message is written as its text and
/// reads back the same.
inline void expectCodecRows(const std::vector<CodecRow> &rows)
{
    for (const CodecRow &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<SessionMessage> decoded = SessionCodec::decode(row.text);
        ASSERT_EQ(decoded, row.message) << row.text.toStdString();
        if (!decoded)
            continue;
        const QString written = SessionCodec::encode(*decoded);
        EXPECT_EQ(written.toStdString(), (row.reencoded.isEmpty() ? row.text : row.reencoded).toStdString());
        EXPECT_EQ(SessionCodec::decode(written), decoded);
    }
}

} // namespace kestrovale::testing
