#include "kestrovale/files/file_models.h"
#include "kestrovale/files/linked_file_provider.h"

#include <QSet>

#include <gtest/gtest.h>

#include <optional>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using P = LinkedFileProvider;

namespace {

std::optional<LinkedFileRef> decode(const char *json)
{
    return LinkedFileRef::fromJson(parseJson(QString::fromUtf8(json)));
}

QString encode(const LinkedFileRef &ref)
{
    return fromJsonString(ref.toJson().dump());
}

} // namespace

TEST(LinkedFileRefJson, WritesTheTenKeysInOrderAndOnlyWhatIsSet)
{
    const LinkedFileRef bare{.id = u"a"_s, .displayName = u"Plan.txt"_s, .location = u"/h/Plan.txt"_s};
    EXPECT_EQ(encode(bare), uR"({"id":"a","displayName":"Plan.txt","location":"/h/Plan.txt","kind":"path"})");

    const LinkedFileRef full{.id = u"b"_s,
                             .displayName = u"Ä.md"_s,
                             .location = u"C:\\D\\Ä.md"_s,
                             .kind = LinkedFileKind::bookmark,
                             .writable = true,
                             .bom = true,
                             .crlf = true,
                             .writePending = true,
                             .resolvedName = u"Ä (x's conflicted copy).md"_s,
                             .provider = P::googleDrive};
    EXPECT_EQ(encode(full),
              uR"({"id":"b","displayName":"Ä.md","location":"C:\\D\\Ä.md","kind":"bookmark",)"
              uR"("writable":true,"bom":true,"crlf":true,"writePending":true,)"
              uR"("resolvedName":"Ä (x's conflicted copy).md","provider":"googleDrive"})");
    EXPECT_EQ(LinkedFileRef::fromJson(full.toJson()), full);
    EXPECT_EQ(enumName(P::unknownCloud), u"unknownCloud");
    EXPECT_EQ(enumName(LinkedFileKind::contentUri), u"contentUri");
}

TEST(LinkedFileRefJson, DecodesForgivinglyButRefusesAWrongTypeOfText)
{
    struct Case {
        const char *name;
        const char *json;
        std::optional<LinkedFileRef> expected;
    };
    const Case cases[] = {
        {"no kind, a path", R"({"id":"1","location":"/a/b.txt"})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"/a/b.txt"_s,
                       .location = u"/a/b.txt"_s,
                       .kind = LinkedFileKind::path,
                       .provider = P::local}},
        {"no kind, a drive path", R"({"id":"1","location":"C:\\Docs\\a.txt","displayName":"a.txt"})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"a.txt"_s,
                       .location = u"C:\\Docs\\a.txt"_s,
                       .kind = LinkedFileKind::bookmark}},
        {"unknown kind is inferred", R"({"id":"1","location":"content://com.dropbox.x/d","kind":"alias"})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"content://com.dropbox.x/d"_s,
                       .location = u"content://com.dropbox.x/d"_s,
                       .kind = LinkedFileKind::contentUri,
                       .provider = P::dropbox}},
        {"stored local gives way to the path's cloud",
         R"({"id":"1","location":"/Users/me/Library/CloudStorage/OneDrive-Personal/plan.txt","kind":"path","provider":"local"})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"/Users/me/Library/CloudStorage/OneDrive-Personal/plan.txt"_s,
                       .location = u"/Users/me/Library/CloudStorage/OneDrive-Personal/plan.txt"_s,
                       .kind = LinkedFileKind::path,
                       .provider = P::onedrive}},
        {"a stored cloud stays",
         R"({"id":"1","location":"/Users/me/Library/CloudStorage/OneDrive-Personal/p","kind":"path","provider":"dropbox"})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"/Users/me/Library/CloudStorage/OneDrive-Personal/p"_s,
                       .location = u"/Users/me/Library/CloudStorage/OneDrive-Personal/p"_s,
                       .kind = LinkedFileKind::path,
                       .provider = P::dropbox}},
        {"flags only from true",
         R"({"id":"1","location":"x","kind":"bookmark","writable":"true","bom":1,"crlf":true})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"x"_s,
                       .location = u"x"_s,
                       .kind = LinkedFileKind::bookmark,
                       .crlf = true}},
        {"unknown provider is absent", R"({"id":"1","location":"x","kind":"bookmark","provider":"box"})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"x"_s,
                       .location = u"x"_s,
                       .kind = LinkedFileKind::bookmark}},
        {"compounds where kind, provider and a flag belong are dropped",
         R"({"id":"1","location":"/a/b.txt","kind":{"is":"bookmark"},"provider":["dropbox"],"bom":{}})",
         LinkedFileRef{.id = u"1"_s,
                       .displayName = u"/a/b.txt"_s,
                       .location = u"/a/b.txt"_s,
                       .kind = LinkedFileKind::path,
                       .provider = P::local}},
        {"missing id", R"({"location":"/a"})", std::nullopt},
        {"missing location", R"({"id":"1"})", std::nullopt},
        {"a number for an id", R"({"id":1,"location":"/a"})", std::nullopt},
        {"a list for a location", R"({"id":"1","location":["/a"]})", std::nullopt},
        {"a number for a name", R"({"id":"1","location":"/a","displayName":7})", std::nullopt},
        {"null for a resolved name", R"({"id":"1","location":"/a","resolvedName":null})", std::nullopt},
        {"not a map", R"(["id","location"])", std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decode(row.json), row.expected);
    }
}

TEST(LinkedFileRef, CopyWithKeepsIdAndNameAndCanClearOnlyTheResolvedName)
{
    const LinkedFileRef ref{.id = u"a"_s,
                            .displayName = u"n.txt"_s,
                            .location = u"/n.txt"_s,
                            .resolvedName = u"m.txt"_s,
                            .provider = P::dropbox};
    const LinkedFileRef changed = ref.copyWith(
        {.kind = LinkedFileKind::bookmark, .writable = true, .resolvedName = std::optional<QString>()});
    EXPECT_EQ(changed.id, u"a");
    EXPECT_EQ(changed.kind, LinkedFileKind::bookmark);
    EXPECT_TRUE(changed.writable);
    EXPECT_EQ(changed.resolvedName, std::nullopt);
    EXPECT_EQ(changed.provider, P::dropbox);
    EXPECT_EQ(ref.copyWith({}), ref);
    EXPECT_EQ(ref.withId(u"b"_s).id, u"b");
    EXPECT_NE(qHash(ref), qHash(changed));
    EXPECT_EQ(QSet<LinkedFileRef>({ref, ref.copyWith({})}).size(), 1);
}

TEST(LinkedFileRef, TheFailureReadsAsItsKindWithoutTheDetail)
{
    EXPECT_EQ((LinkedFileException{LinkedFileError::timeout, u"busy"_s}.text()),
              u"LinkedFileException(timeout)");
}

TEST(ProviderMergeRule, ANamedCloudStaysLocalGivesWayAbsentTakesAnything)
{
    using O = std::optional<P>;
    struct Case {
        O stored, inferred, expected;
    };
    const Case cases[] = {
        {P::dropbox, P::onedrive, P::dropbox},
        {P::icloud, std::nullopt, P::icloud},
        {P::local, P::onedrive, P::onedrive},
        {P::local, P::local, P::local},
        {P::local, std::nullopt, P::local},
        {P::local, P::unknownCloud, P::unknownCloud},
        {std::nullopt, P::local, P::local},
        {std::nullopt, std::nullopt, std::nullopt},
        {P::unknownCloud, P::googleDrive, P::googleDrive},
        {P::unknownCloud, std::nullopt, P::unknownCloud},
    };
    for (const Case &row : cases)
        EXPECT_EQ(mergeProviders(row.stored, row.inferred), row.expected);
}

TEST(ProviderRecognition, AndroidAuthorities)
{
    const std::pair<const char *, P> cases[] = {
        {"content://com.dropbox.android.document/x", P::dropbox},
        {"content://COM.Microsoft.Skydrive.content.external/x", P::onedrive},
        {"content://com.google.android.apps.docs.storage/document/1", P::googleDrive},
        {"content://com.android.externalstorage.documents/document/primary%3Aa.txt", P::local},
        {"content://com.android.providers.downloads.documents/1", P::local},
        {"content://com.example.files/1", P::unknownCloud},
        {"not a uri at all", P::unknownCloud},
        {"", P::unknownCloud},
    };
    for (const auto &[uri, expected] : cases)
        EXPECT_EQ(providerFromAndroidUri(QString::fromUtf8(uri)), expected) << uri;
}

TEST(ProviderRecognition, FileProviderIdentifiersAndBookmarks)
{
    using O = std::optional<P>;
    const std::pair<const char *, O> ids[] = {
        {"com.apple.FileProvider.LocalStorage", P::local},
        {"com.apple.CloudDocs.iCloudDriveFileProvider", P::icloud},
        {"com.getdropbox.dropbox.fileprovider", P::dropbox},
        {"com.microsoft.skydrivefileprovider", P::onedrive},
        {"com.example.OneDriveMirror", P::onedrive},
        {"com.google.drivefs.fpext", P::googleDrive},
        {"org.example.box", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[id, expected] : ids)
        EXPECT_EQ(providerFromFileProviderId(QString::fromUtf8(id)), expected) << id;
    EXPECT_EQ(providerFromFileProviderId(std::nullopt), std::nullopt);

    const auto bookmarkOf = [](QByteArray payload) { return QString::fromLatin1(payload.toBase64()); };
    EXPECT_EQ(fileProviderIdOfBookmark(bookmarkOf(QByteArray("\x01\x02"
                                                             "fp:/abc/com.getdropbox.dropbox.fp/x\x00z",
                                                             40))),
              u"com.getdropbox.dropbox.fp");
    EXPECT_EQ(fileProviderIdOfBookmark(bookmarkOf("no marker here com.apple.CloudDocs.x")), std::nullopt);
    EXPECT_EQ(fileProviderIdOfBookmark(bookmarkOf("fp:/plain/words")), std::nullopt);
    EXPECT_EQ(fileProviderIdOfBookmark(u"not base64!"), std::nullopt);
    EXPECT_EQ(fileProviderIdOfBookmark(u"C:\\Docs\\a.txt"), std::nullopt);
    EXPECT_EQ(decode(R"({"id":"1","location":"C:\\Docs\\a.txt"})")->provider, std::nullopt);
}

TEST(ProviderRecognition, MacPaths)
{
    const std::pair<const char *, P> cases[] = {
        {"/Users/me/Library/Mobile Documents/com~apple~CloudDocs/a.txt", P::icloud},
        {"/Users/me/Library/CloudStorage/Dropbox/a.txt", P::dropbox},
        {"/Users/me/Library/CloudStorage/OneDrive-Firma/a.txt", P::onedrive},
        {"/Users/me/Library/CloudStorage/GoogleDrive-me@x.com/My Drive/a.txt", P::googleDrive},
        {"/Users/me/Library/CloudStorage/Box-Box/a.txt", P::unknownCloud},
        {"/Volumes/Share/a.txt", P::unknownCloud},
        {"/System/Volumes/Data/Volumes/x/a.txt", P::unknownCloud},
        {"/Users/me/Documents/a.txt", P::local},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(providerFromMacPath(QString::fromUtf8(path)), expected) << path;
    EXPECT_EQ(properNameOf(P::googleDrive), u"Google Drive");
    EXPECT_EQ(properNameOf(P::local), std::nullopt);
    EXPECT_EQ(properNameOf(P::unknownCloud), std::nullopt);
}

TEST(LinkedFileBadge, ShortExtensionsInCapitals)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"notes.Markdown", u"MD"_s},      {"script.text", u"TXT"_s},
        {"report.docx", u"DOCX"_s},       {"a.b.rtf", u"RTF"_s},
        {".profile", std::nullopt},       {"summary.", std::nullopt},
        {"archive.backup", std::nullopt}, {"plain", std::nullopt},
        {"x.t-t", std::nullopt},          {"x.ÄB", std::nullopt},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(linkedFileBadgeOf(QString::fromUtf8(name)), expected) << name;
}
