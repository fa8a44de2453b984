#pragma once

#include "kestrovale/core/result.h"

#include <QHash>
#include <QIODevice>
#include <QString>

namespace kestrovale {

/// What the top level of an ONNX model file says, read without the runtime.
struct OnnxModelScan {
    QHash<QString, QString> metadata;
    bool hasGraph = false;
};

/// The scan, or why the bytes are no ONNX model: every top-level field of
/// the ModelProto must be well formed and end inside the file, and a graph
/// must be present. Large fields are skipped (seeked over), not read.
Result<OnnxModelScan, QString> scanOnnxModel(QIODevice &device);
Result<OnnxModelScan, QString> scanOnnxModel(const QString &path);

} // namespace kestrovale
