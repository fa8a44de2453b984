// The top-level ONNX scan that checks a speech pack's model file before the
// speech library opens it, on any bytes: it never crashes, reads nothing
// past the end, and what it accepts has a graph.
#include "fuzz_check.h"
#include "kestrovale/speech/onnx_model_scan.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const auto scan = scanOnnxModel(device);
    KESTROVALE_FUZZ_CHECK(device.pos() <= bytes.size(), QString::number(device.pos()));
    if (!scan)
        return 0;
    KESTROVALE_FUZZ_CHECK(scan->hasGraph, QString());
    KESTROVALE_FUZZ_CHECK(!bytes.isEmpty(), QString());
    return 0;
}
