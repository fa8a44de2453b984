// Reading a Word document and an RTF file of about 1 MB each, as an import
// reads them: the DOCX from its zip bytes (inflate, decode, parse, read),
// the RTF from its bytes widened one per character.
#include "kestrovale/files/docx.h"
#include "kestrovale/files/rtf.h"
#include "kestrovale/files/xml_lite.h"
#include "kestrovale/files/zip_archive.h"

#include "synthetic_docx.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace kestrovale;
using namespace kestrovale::bench;

namespace {

// RTF as a word processor writes it: header tables, paragraph and character
// formatting, code-page escapes, Unicode escapes, fields and a picture.
const QString &rtf()
{
    static const QString text = [] {
        std::mt19937 random(2);
        QString rtf = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Calibri;}{\\f1\\froman\\fcharset238 "
            "Times CE;}}{\\colortbl;\\red0\\green0\\blue0;\\red31\\green73\\blue125;}{\\stylesheet{\\s1 heading 1;}}"
            "{\\*\\generator Bench 1.0;}\\viewkind4\\uc1\n");
        for (int p = 0; rtf.size() < kTargetBytes; ++p) {
            if (p % 40 == 0) {
                rtf += QStringLiteral("\\pard\\s1\\outlinelevel0\\sb240\\sa120\\f0\\fs32 ") + words(random, 4)
                    + QStringLiteral("\\par\n");
                continue;
            }
            rtf += QStringLiteral("\\pard\\sa120\\f0\\fs24 ");
            for (int r = 0; r < 6; ++r) {
                QString run = words(random, 5);
                QString escaped;
                for (const QChar c : run) {
                    if (c.unicode() < 128)
                        escaped += c;
                    else if (c.unicode() < 256)
                        escaped += QStringLiteral("\\'%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
                    else
                        escaped += QStringLiteral("\\u%1?").arg(c.unicode());
                }
                if (r == 1)
                    rtf += QStringLiteral("{\\b ") + escaped + QStringLiteral("} ");
                else if (r == 3)
                    rtf += QStringLiteral("{\\i\\cf2 ") + escaped + QStringLiteral("} ");
                else
                    rtf += escaped + u' ';
                if (r == 4) {
                    rtf += QStringLiteral(
                               "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/%1\"}}{\\fldrslt{"
                               "\\ul link}}} ")
                               .arg(p);
                }
            }
            if (p % 97 == 0)
                rtf += QStringLiteral(
                    "{\\*\\shppict{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a0000000d}}");
            rtf += QStringLiteral("\\par\n");
        }
        return rtf + u'}';
    }();
    return text;
}

void BM_ReadDocx(benchmark::State &state)
{
    const Docx &file = docx();
    for (auto _ : state) {
        const std::optional<ZipArchive> archive = ZipArchive::open(file.bytes);
        const auto document = archive->fileEntry(QStringLiteral("word/document.xml"));
        const auto styles = archive->fileEntry(QStringLiteral("word/styles.xml"));
        const QString stylesText = QString::fromUtf8(*styles);
        const DocumentReading reading = readWordDocument(QString::fromUtf8(*document), stylesText);
        benchmark::DoNotOptimize(reading.formatted.text.size());
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
    state.counters["archive_bytes"] = double(file.bytes.size());
    state.counters["document_xml_bytes"] = double(file.documentBytes);
}

void BM_InflateDocx(benchmark::State &state)
{
    const Docx &file = docx();
    for (auto _ : state) {
        const std::optional<ZipArchive> archive = ZipArchive::open(file.bytes);
        benchmark::DoNotOptimize(archive->fileEntry(QStringLiteral("word/document.xml"))->size());
    }
}

void BM_ParseDocumentXml(benchmark::State &state)
{
    const QString xml = documentXml(docx().documentBytes);
    for (auto _ : state) {
        const XmlDocument document = parseXml(xml);
        benchmark::DoNotOptimize(document.root().children().size());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void BM_ReadRtf(benchmark::State &state)
{
    const QString &text = rtf();
    for (auto _ : state) {
        const DocumentReading reading = readRtf(text);
        benchmark::DoNotOptimize(reading.formatted.text.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["rtf_bytes"] = double(text.size());
}

} // namespace

BENCHMARK(BM_ReadDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDocumentXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);
