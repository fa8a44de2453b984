#include "kestrovale/speech/onnx_model_scan.h"

#include "sherpa_onnx_abi.h"

#include <QBuffer>

#include <gmock/gmock.h>

namespace kestrovale {
namespace {

Result<OnnxModelScan, QString> scanBytes(QByteArray bytes)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    return scanOnnxModel(device);
}

TEST(OnnxModelScan, ReadsTheTopLevelAndRefusesWhatIsCutOrMalformed)
{
    // ir_version 7, a 2-byte graph, metadata vocab_size=3.
    const QByteArray model = QByteArray("\x08\x07", 2) + QByteArray("\x3a\x02\x0a\x00", 4)
        + QByteArray("\x72\x0f\x0a\x0avocab_size\x12\x01"
                     "3",
                     17);
    const auto scan = scanBytes(model);
    ASSERT_TRUE(scan) << scan.error().toStdString();
    EXPECT_TRUE(scan->hasGraph);
    EXPECT_EQ(scan->metadata.value(QStringLiteral("vocab_size")), QStringLiteral("3"));

    struct Case {
        QByteArray bytes;
        const char *error;
    };
    const std::vector<Case> cases{
        {QByteArray(), "empty"},
        {QByteArray("\x08\x07", 2), "no graph"},
        {model.left(model.size() - 1), "past the end"},
        {QByteArray("\x3a\xff\xff\xff\xff\x0f", 6), "past the end"},
        {QByteArray("\x08\xff", 2), "cut off"},
        {QByteArray("\x3b\x00", 2), "wire type"},
        {QByteArray("\x02\x00", 2), "number 0"},
        {QByteArray("\x3a\x00\x72\x02\x0b\x00", 6), "malformed"},
    };
    for (const Case &c : cases) {
        const auto refused = scanBytes(c.bytes);
        ASSERT_FALSE(refused) << c.error;
        EXPECT_THAT(refused.error().toStdString(), ::testing::HasSubstr(c.error));
    }
}

TEST(SherpaAbi, ConfigsTravelInZeroFilledBuffersFourTimesTheirSize)
{
    sherpa::ZeroFilledConfig<SoOfflineRecognizerConfig> config;
    config->feat = {16000, 80};
    config->decodingMethod = "greedy_search";
    const auto *bytes = reinterpret_cast<const unsigned char *>(config.get());
    for (size_t i = sizeof(SoOfflineRecognizerConfig); i < 4 * sizeof(SoOfflineRecognizerConfig); ++i)
        ASSERT_EQ(bytes[i], 0u) << i;
    EXPECT_EQ(config->model.tokens, nullptr);
    EXPECT_EQ(config->feat.featureDim, 80);
}

} // namespace
} // namespace kestrovale
