#include "kestrovale/speech/model_manifest.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

TEST(FileUrlRule, AllowsOnlyCleanAddressesOnTheTwoHosts)
{
    const QString commit(40, u'a');
    const struct {
        QString url;
        bool allowed;
    } cases[] = {
        {u"https://models.kestrovale.app/ctc/2025-06-01/model.onnx"_qs, true},
        {u"https://huggingface.co/kestrovale/ctc-de/resolve/"_qs + commit + u"/model.onnx"_qs, true},
        {u"https://huggingface.co/kestrovale-models/ctc-de/resolve/"_qs + commit + u"/sub/tokens.txt"_qs,
         true},
        {u""_qs, false},
        {u"http://models.kestrovale.app/model.onnx"_qs, false},
        {u"https://models.kestrovale.app.evil.com/model.onnx"_qs, false},
        {u"https://models.kestrovale.app/model.onnx?x=1"_qs, false},
        {u"https://models.kestrovale.app/model.onnx#top"_qs, false},
        {u"https://models.kestrovale.app:8443/model.onnx"_qs, false},
        {u"https://models.kestrovale.app/a%2fb.onnx"_qs, false},
        {u"https://models.kestrovale.app/a%2Eonnx"_qs, false},
        {u"https://models.kestrovale.app/a%5Cb"_qs, false},
        {u"https://models.kestrovale.app/ctc/"_qs, false},
        {u"https://models.kestrovale.app/"_qs, false},
        {u"https://models.kestrovale.app/a//b"_qs, false},
        {u"https://models.kestrovale.app/a/./b"_qs, false},
        {u"https://models.kestrovale.app/a/../b"_qs, false},
        {u"https://models.kestrovale.app/a\\b"_qs, false},
        {u"https://user@models.kestrovale.app/a"_qs, false},
        {u"https://example.com/model.onnx"_qs, false},
        {u"https://huggingface.co/someone/ctc-de/resolve/"_qs + commit + u"/model.onnx"_qs, false},
        {u"https://huggingface.co/kestrovale/ctc-de/resolve/main/model.onnx"_qs, false},
        {u"https://huggingface.co/kestrovale/ctc-de/resolve/"_qs + QString(40, u'A') + u"/model.onnx"_qs,
         false},
        {u"https://huggingface.co/kestrovale/ctc-de/blob/"_qs + commit + u"/model.onnx"_qs, false},
        {u"https://huggingface.co/kestrovale/ctc-de/resolve/"_qs + commit, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAllowedFileUrl(c.url, ManifestUrlRule::standard()), c.allowed) << c.url.toStdString();
}

TEST(FileUrlRule, HostsAndOwnersComeFromTheRule)
{
    const ManifestUrlRule rule{.modelServerHost = u"packs.example.org"_qs,
                               .hubHost = u"hub.example.org"_qs,
                               .hubOwners = {u"team"_qs}};
    const QString commit(40, u'0');
    EXPECT_TRUE(isAllowedFileUrl(u"https://packs.example.org/x.onnx"_qs, rule));
    EXPECT_FALSE(isAllowedFileUrl(u"https://models.kestrovale.app/x.onnx"_qs, rule));
    EXPECT_TRUE(isAllowedFileUrl(u"https://hub.example.org/team/r/resolve/"_qs + commit + u"/x"_qs, rule));
    EXPECT_FALSE(isAllowedFileUrl(u"https://hub.example.org/kestrovale/r/resolve/"_qs + commit + u"/x"_qs,
                                  rule));
}

} // namespace
} // namespace kestrovale
