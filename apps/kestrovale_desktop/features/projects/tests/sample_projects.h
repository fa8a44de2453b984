/*
 * Writes a fixed set of sample projects into a folder, one encoded JSON file each, with times
 * counted back from the moment of the call so that their ages stay the same on every run.
 */
#pragma once

// A folder of sample projects for the shot programs: names long and short,
// clips from none to a dozen, edited from a moment to weeks ago.

#include "kestrovale/project_store/project_file.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace kestrovale::testing {

inline void writeSampleProjects(const QString &folder)
{
    using namespace Qt::StringLiterals;
    struct Sample {
        QString id;
        QString name;
        int clips;
        qint64 secondsAgo;
    };
    const Sample samples[] = {
        {u"proj-sample-opener"_s, u"Morning show opener"_s, 3, 20},
        {u"proj-sample-harbour"_s, u"Harbour school interview"_s, 6, 2 * 3600},
        {u"proj-sample-untitled"_s, u"Untitled"_s, 0, 26 * 3600},
        {u"proj-sample-fundraiser"_s, u"Spring fundraiser recap for the parents' evening and the website"_s,
         12, 40 * 86400},
    };
    QDir().mkpath(folder);
    const DateTime now = DateTime::currentUtc();
    for (const Sample &sample : samples) {
        // Creation lies twice as far back as the last edit: the opener was edited 20 seconds ago
        // and made 40 seconds ago.
        ProjectDoc doc{.id = sample.id,
                       .name = sample.name,
                       .createdAt = now.addMicroseconds(-sample.secondsAgo * 2'000'000).toLocal(),
                       .updatedAt = now.addMicroseconds(-sample.secondsAgo * 1'000'000).toLocal(),
                       .project = {}};
        for (int i = 0; i < sample.clips; ++i)
            doc.project.sources.append(MediaSource{.id = u"clip-%1"_s.arg(i),
                                                   .path = u"/clips/take-%1.mp4"_s.arg(i)});
        // The file is named after the id and opened for writing only, which empties an existing
        // one, so a second run replaces the samples. One that can't be opened is skipped silently.
        QFile file(folder + u'/' + sample.id + u".json"_s);
        if (file.open(QIODevice::WriteOnly))
            file.write(ProjectFile::encode(doc));
    }
}

} // namespace kestrovale::testing
