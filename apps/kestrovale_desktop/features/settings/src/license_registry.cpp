/*
 * Gathers the licence notices for the licence page, built from short texts in the code and longer
 * licence texts in the app's resources. The two register functions hand the registry a function
 * each, and nothing is put together until entries() calls them. Each notice then joins its own
 * lines with the licence file it names, if any, into one text with blank lines between the
 * paragraphs. The order of registration decides the order on the page.
 */
#include "kestrovale/settings/license_registry.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kestrovale {

void LicenseRegistry::addCollector(Collector collector)
{
    // An empty std::function throws when called, so one let in here would make entries() fail for
    // all the others too.
    if (collector)
        m_collectors.append(std::move(collector));
}

QList<LicenseEntry> LicenseRegistry::entries() const
{
    // Nothing is cached: each call runs every collector again and reads the licence files anew.
    // There is no check for duplicates either, so a collector added twice lists its entries twice.
    QList<LicenseEntry> entries;
    for (const Collector &collector : m_collectors)
        entries.append(collector());
    return entries;
}

namespace {

// Reads from the resources under ":/", so the name must match a bundled file exactly, extension
// included. Trimming drops the file's outer blank lines, which would otherwise widen the gap that
// notice() puts between paragraphs.
QString licenseText(const QString &name)
{
    QFile file(u":/kestrovale_desktop_settings/licenses/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return {}; // built in: only a broken build lacks it
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The label becomes the entry's only package. T-one, for example, passes three lines and a file,
// which gives four parts joined by "\n\n"; blank lines inside the licence text stay as they are.
// Without a file name the lines stand alone, as for Qt 6, where they name the licence and link to
// it.
LicenseEntry notice(const QString &label, const QStringList &lines, const QString &licenseFile = {})
{
    QStringList paragraphs = lines;
    if (!licenseFile.isEmpty())
        paragraphs.append(licenseText(licenseFile));
    return LicenseEntry{.packages = {label}, .paragraphs = paragraphs.join(u"\n\n"_s)};
}

// Shared by the T-one and Nemotron notices, so a change of wording shows in both.
const QString kExportNote
    = u"The model files were exported for use with the offline speech-recognition library "
      u"(sherpa-onnx)."_s;
// Used by the Georgian and Catalan notices, which also append the disclaimer file: the licence
// itself is only linked here, and the file adds the "AS IS" part.
const QString kCcBy = u"Licensed under the Creative Commons Attribution 4.0 International licence "
                      u"(https://creativecommons.org/licenses/by/4.0/)."_s;
// Shared by the Georgian, Basque and Catalan notices. The Georgian one adds a sentence to it,
// which is why that sentence begins with a space.
const QString kNemoNote
    = u"Modifications: converted from the NeMo checkpoint to ONNX and quantised to int8 for "
      u"on-device inference."_s;

// The order of this list is the order on the page, and the test compares it entry by entry. A
// notice that is added, moved or renamed needs the same change in the test's table.
QList<LicenseEntry> modelNotices()
{
    // Names of resource files for licenceText(), not texts. Several notices can name the same
    // file, and each entry then carries its own full copy of the text.
    const QString apache = u"Apache-2.0.txt"_s;
    const QString mit = u"MIT.txt"_s;
    const QString ccDisclaimer = u"CC-BY-4.0-disclaimer.txt"_s;
    return {
        notice(u"T-one (speech model)"_s,
               {u"T-one: a streaming speech recognition model for Russian."_s,
                u"Copyright 2025 T-Software DC (T-Tech)."_s, kExportNote},
               apache),
        notice(u"GigaAM v3 (speech model)"_s,
               {u"GigaAM v3: an automatic speech recognition model for Russian."_s,
                u"Copyright (c) 2025 Sber (SaluteDevices)."_s},
               mit),
        notice(
            u"GigaAM Multilingual (speech model)"_s,
            {u"GigaAM Multilingual (220M and 600M CTC), used here for Kazakh, Kyrgyz and Uzbek."_s,
             u"Copyright (c) 2025 Sber (SaluteDevices)."_s,
             u"Modifications: exported from the published checkpoints to ONNX and quantised to int8 for "
             u"on-device inference; the architecture and the trained parameters are otherwise unchanged."_s},
            mit),
        notice(u"Nemotron 3.5 ASR (speech model)"_s,
               {u"NVIDIA Nemotron 3.5 ASR: a streaming multilingual speech recognition model (0.6B)."_s,
                u"Copyright (c) 2025 NVIDIA Corporation."_s, kExportNote},
               u"OpenMDW-1.1.txt"_s),
        notice(u"Georgian (speech model)"_s,
               {u"A FastConformer-Hybrid Large streaming speech recognition model for Georgian."_s,
                u"Copyright (c) 2024 NVIDIA Corporation (nvidia/stt_ka_fastconformer_hybrid_large_pc)."_s,
                kCcBy, kNemoNote + u" Only the transducer branch is included."_s},
               ccDisclaimer),
        notice(u"Basque (speech model)"_s,
               {u"A Conformer-CTC Large speech recognition model for Basque."_s,
                u"Copyright (c) 2023 HiTZ Center, University of the Basque Country "
                u"(HiTZ/stt_eu_conformer_ctc_large)."_s,
                kNemoNote},
               apache),
        notice(u"Catalan (speech model)"_s,
               {u"A Conformer-Transducer Large speech recognition model for Catalan."_s,
                u"Copyright (c) 2023 Projecte AINA, Barcelona Supercomputing Center "
                u"(projecte-aina/stt_ca-es_conformer_transducer_large)."_s,
                kCcBy, kNemoNote},
               ccDisclaimer),
        notice(u"Turkish light (speech model)"_s,
               {u"A streaming Zipformer transducer speech recognition model for Turkish (streaming 320 ms, "
                u"int8 ONNX)."_s,
                u"Copyright (c) 2024 its author (sherpa-onnx-streaming-zipformer-tr)."_s,
                u"The model files are republished byte for byte, without changes."_s},
               apache),
        notice(u"ONNX Runtime"_s,
               {u"ONNX Runtime, the native inference library shipped inside the offline speech-recognition "
                u"library."_s,
                u"Copyright (c) Microsoft Corporation."_s},
               mit),
        notice(u"Silero VAD"_s,
               {u"Silero VAD, the voice activity detector (v4), as the ONNX file packaged by the offline "
                u"speech-recognition library's project."_s,
                u"Copyright (c) 2020-present Silero Team."_s},
               mit),
        notice(u"Gemma (on-device AI model)"_s,
               {u"Gemma is provided under and subject to the Gemma Terms of Use found at "
                u"https://ai.google.dev/gemma/terms."_s,
                u"Gemma 3 4B, instruction-tuned. Copyright 2025 Google LLC."_s,
                u"Modifications: the downloaded file is a GGUF conversion of Google's weights, quantised to "
                u"Q4_K_M, republished byte for byte from our own server."_s,
                u"Use is subject to the Gemma Prohibited Use Policy found at "
                u"https://ai.google.dev/gemma/prohibited_use_policy."_s,
                u"The notice and terms in your language: https://kestrovale.app/legal/gemma/"_s}),
    };
}

// Libraries under the MIT or Apache licence append the bundled text. The others, Qt 6, ICU,
// libzip, Poppler and QtKeychain, pass no file, so the line that names their licence and links to
// it must stay in the notice.
QList<LicenseEntry> libraryNotices()
{
    const QString apache = u"Apache-2.0.txt"_s;
    const QString mit = u"MIT.txt"_s;
    return {
        notice(u"Qt 6"_s,
               {u"The Qt Toolkit. Copyright (C) The Qt Company Ltd. and other contributors."_s,
                u"Used under the GNU Lesser General Public License version 3 "
                u"(https://www.gnu.org/licenses/lgpl-3.0.html); its sources are at https://code.qt.io/."_s}),
        notice(u"QCoro"_s, {u"Copyright (c) Daniel Vrátil and the QCoro contributors."_s}, mit),
        notice(u"JSON for Modern C++"_s, {u"Copyright (c) 2013-2022 Niels Lohmann."_s}, mit),
        notice(
            u"ICU"_s,
            {u"International Components for Unicode. Copyright © 2016 and later Unicode, Inc. and others."_s,
             u"Licensed under the Unicode License v3 (https://www.unicode.org/license.txt)."_s}),
        notice(u"OpenSSL"_s, {u"Copyright (c) 1998-2024 The OpenSSL Project Authors."_s}, apache),
        notice(u"sherpa-onnx"_s,
               {u"The offline speech-recognition library. Copyright (c) 2022-2024 Xiaomi Corporation and "
                u"the sherpa-onnx contributors."_s},
               apache),
        notice(u"libzip"_s,
               {u"Copyright (C) 1999-2024 Dieter Baron and Thomas Klausner."_s,
                u"Licensed under the 3-clause BSD licence (https://libzip.org/license/)."_s}),
        notice(u"Poppler"_s,
               {u"The PDF rendering library, used to read the text of PDF documents. Copyright (C) the "
                u"Poppler developers, after Xpdf by Glyph & Cog, LLC."_s,
                u"Licensed under the GNU General Public License version 2 or later "
                u"(https://www.gnu.org/licenses/old-licenses/gpl-2.0.html)."_s}),
        notice(u"QtKeychain"_s,
               {u"Copyright (C) 2011-2024 Frank Osterfeld and the QtKeychain contributors."_s,
                u"Licensed under the modified BSD licence "
                u"(https://github.com/frankosterfeld/qtkeychain/blob/main/COPYING)."_s}),
    };
}

} // namespace

void registerLibraryLicenses(LicenseRegistry &registry)
{
    // The function itself is passed, not its result, so start-up builds no notice. For the
    // libraries to come before the models, this has to be called before registerModelLicenses.
    registry.addCollector(libraryNotices);
}

void registerModelLicenses(LicenseRegistry &registry)
{
    // Adds to the end of whatever is registered already. Call it once per registry, since a second
    // call would list every model again.
    registry.addCollector(modelNotices);
}

} // namespace kestrovale
