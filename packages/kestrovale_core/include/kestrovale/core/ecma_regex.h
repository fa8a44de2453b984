#pragma once

#include "kestrovale/core/white_space.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace kestrovale {

/// A regular expression written in ECMAScript syntax and matched with
/// ECMAScript semantics on top of QRegularExpression (PCRE2).
///
/// The differences that matter are translated once, when the pattern is
/// compiled: "\s" and "\S" become ECMAScript's white-space set (PCRE's is
/// ASCII only), "." no longer matches CR, U+2028 or U+2029, and "$" matches
/// only at the very end (PCRE also matches before a final line feed).
/// "\d", "\w" and "\b" are ASCII in both. Subjects holding a lone surrogate,
/// which PCRE refuses to match at all, are matched on a copy in which each
/// lone surrogate reads as U+FFFD; offsets and captured texts still refer to
/// the original subject.
///
/// `Unicode` is ECMAScript's "u" flag: property classes "\p{…}" and "\P{…}"
/// (general categories by short or long name, with or without
/// "General_Category=" or "gc=", scripts as "Script=" or "sc=", and binary
/// properties such as "Extended_Pictographic") and code point escapes
/// "\u{1F600}". Matching is by code point with or without the flag: "." and
/// a negated class take a surrogate pair whole, and a lone surrogate reads as
/// one code point that is no letter. "\w", "\b" and "\d" stay ASCII, and
/// "\s" stays `isEcmaSpace`, under the flag too. (Without the flag a
/// "\p{…}" reaches PCRE as it is written.)
class EcmaRegex
{
public:
    enum Flag { NoFlags = 0, CaseInsensitive = 1, Multiline = 2, Unicode = 4 };

    struct Match {
        QString subject;              ///< shares the caller's text
        std::vector<TextSpan> groups; ///< group 0 is the whole match
        std::vector<bool> matchedGroups;

        qsizetype start(int group = 0) const { return groups[size_t(group)].start; }
        qsizetype end(int group = 0) const { return groups[size_t(group)].end; }
        qsizetype length(int group = 0) const { return groups[size_t(group)].length(); }
        /// True when the group took part in the match.
        bool hasGroup(int group) const
        {
            return size_t(group) < matchedGroups.size() && matchedGroups[size_t(group)];
        }
        /// The group's text, or a null string when it did not take part.
        QString captured(int group = 0) const;
        QStringView capturedView(int group = 0) const;
    };

    explicit EcmaRegex(QStringView ecmaPattern, int flags = NoFlags);

    bool isValid() const { return m_regex.isValid(); }
    QString errorString() const { return m_regex.errorString(); }

    /// The first match at or after `offset`.
    std::optional<Match> match(const QString &subject, qsizetype offset = 0) const;
    /// Every match, left to right, as a global ECMAScript match would find them.
    std::vector<Match> matchAll(const QString &subject) const;
    bool test(const QString &subject) const { return match(subject).has_value(); }

    /// The PCRE pattern that stands for an ECMAScript pattern.
    static QString translate(QStringView ecmaPattern, int flags = NoFlags);

private:
    QRegularExpression m_regex;
};

/// The subject with each lone surrogate replaced by U+FFFD (same length), or
/// the subject itself when it has none.
QString withLoneSurrogatesReplaced(const QString &subject);

} // namespace kestrovale
