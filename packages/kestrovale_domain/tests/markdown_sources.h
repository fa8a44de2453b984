/*
 * Holds a table of named sources, each with its text format and the exact spoken text expected
 * from it. A function hands out the one table, so the tests that include this header work on the
 * same cases. The plain cases show which clean-up happens without any Markdown, the others add the
 * removal of markup.
 */
#pragma once

// Sources that exercise every rule of the projection, with the spoken text
// each projects to. Shared by the offset-map and the write-back tests.

#include "kestrovale/domain/script_parts.h"

#include <QString>

#include <vector>

namespace kestrovale::testing {

// A case is complete in itself: the same markup is removed or kept depending on format. An empty
// spoken text is a real expectation, as for a source of nothing but fences and lone stars.
struct ProjectionCase {
    const char *name;
    SourceTextFormat format;
    QString source;
    QString spoken;
};

// The list is built on the first call and lives until the program ends, so references to it and
// its cases stay valid. Being inline, the function shares that one list among all files that
// include it.
inline const std::vector<ProjectionCase> &projectionCases()
{
    using enum SourceTextFormat;
    // Some results are easy to misjudge. Emphasis characters go even where they pair with nothing,
    // so "snake_case_name" becomes "snakecasename". One quote marker is taken per line, which
    // leaves "> nested" of ">> nested". Empty bullets become blank lines, and a run of blank lines
    // shrinks to one. Double spaces survive inside a cue label but not after it, and "# time"
    // behind a cue mark keeps its "#", since it does not start the line.
    static const std::vector<ProjectionCase> cases = {
        {"plain spaces and blank lines", plain, QStringLiteral("  Hello   world  \n\n\n\nNext"),
         QStringLiteral("Hello world\n\nNext")},
        {"plain keeps markup", plain, QStringLiteral("# Title\n\n**bold** [x](y)"),
         QStringLiteral("# Title\n\n**bold** [x](y)")},
        {"heading, emphasis, link and image", markdown,
         QStringLiteral("# Title\n\nSome **bold** and [a link](page.md) ![pic](p.png)"),
         QStringLiteral("Title\n\nSome bold and a link")},
        {"heading levels and look-alikes", markdown,
         QStringLiteral("#hashtag\n####### seven\n   ### three spaces\n    #### four\n## closed ##"),
         QStringLiteral("#hashtag\n####### seven\nthree spaces\n#### four\nclosed ##")},
        {"emphasis with flanking", markdown,
         QStringLiteral("*a **b** c* and __d__ or snake_case_name, a*b*c ~~gone~~"),
         QStringLiteral("a b c and d or snakecasename, abc gone")},
        {"lists", markdown, QStringLiteral("- one\n- two\n  * nested\n+\tthree\n-\n*\n---"),
         QStringLiteral("one\ntwo\nnested\nthree\n\n---")},
        {"block quotes", markdown, QStringLiteral("> quoted line\n>> nested\n   > indented"),
         QStringLiteral("quoted line\n> nested\nindented")},
        {"links and images", markdown,
         QStringLiteral(
             "See [docs](http://x.y/a_b) and here. ![alt text](img.png)\n[**bold link**](u) [no] (link)"),
         QStringLiteral("See docs and here.\nbold link [no] (link)")},
        {"code span and fence", markdown,
         QStringLiteral("Use `a*b*c` now.\n\n```cpp\nint *p = a_b;\n```\n\nAfter"),
         QStringLiteral("Use abc now.\n\nint p = ab;\n\nAfter")},
        {"backslashes escape nothing", markdown, QStringLiteral("2 \\* 3 and \\_x\\_"),
         QStringLiteral("2 \\ 3 and \\x\\")},
        {"cue marks keep their prefix", markdown,
         QStringLiteral("##>\"a_b\" c_d\n##>1  Hello   *there*\n##>\"Look  up\"  now\n##>@1:30 # time"),
         QStringLiteral("##>\"a_b\" cd\n##>1 Hello there\n##>\"Look  up\" now\n##>@1:30 # time")},
        {"blank-line runs", markdown, QStringLiteral("\n\n  a\n \t \n\n\t\nb\nc\n\n\n"),
         QStringLiteral("a\n\nb\nc")},
        {"crlf line ends", markdown, QStringLiteral("# Head\r\n\r\nBody  text\r\n- line two\r\n"),
         QStringLiteral("Head\n\nBody text\nline two")},
        {"cr line ends", plain, QStringLiteral("a\rb\r\r\rc\r\n\r\nd"), QStringLiteral("a\nb\n\nc\n\nd")},
        {"unicode white space is trimmed", markdown,
         QStringLiteral("\u00A0 Hello\u3000\n\uFEFFWorld\u2028\n mid\u00A0dle "),
         QStringLiteral("Hello\nWorld\nmid\u00A0dle")},
        {"surrogate pairs", markdown, QStringLiteral("\U0001F600 **x\U0001F601** y"),
         QStringLiteral("\U0001F600 x\U0001F601 y")},
        {"nothing to say", markdown, QStringLiteral("```\n```\n\n**\n"), QString()},
        {"empty", plain, QString(), QString()},
    };
    return cases;
}

} // namespace kestrovale::testing
