#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace kestrovale {

class XmlElement;

/// One item of an element's content: a child element or a text.
struct XmlItem {
    const XmlElement *element = nullptr; ///< the child element, or null for a text
    QString text;                        ///< the text when `element` is null

    bool isElement() const { return element != nullptr; }
};

/// The child elements of an element, texts skipped, optionally only those of
/// one name; walked lazily.
class XmlElementRange
{
public:
    class Iterator
    {
    public:
        using value_type = const XmlElement *;
        using difference_type = std::ptrdiff_t;

        const XmlElement &operator*() const { return *m_at->element; }
        const XmlElement *operator->() const { return m_at->element; }
        Iterator &operator++()
        {
            ++m_at;
            settle();
            return *this;
        }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_at == b.m_at; }

    private:
        friend class XmlElementRange;
        Iterator(const XmlItem *at, const XmlItem *end, QStringView name) : m_at(at), m_end(end), m_name(name)
        {
            settle();
        }
        void settle();

        const XmlItem *m_at;
        const XmlItem *m_end;
        QStringView m_name; ///< empty: every element
    };

    Iterator begin() const { return Iterator(m_begin, m_end, m_name); }
    Iterator end() const { return Iterator(m_end, m_end, m_name); }

private:
    friend class XmlElement;
    XmlElementRange(const XmlItem *begin, const XmlItem *end, QStringView name)
        : m_begin(begin), m_end(end), m_name(name)
    {
    }

    const XmlItem *m_begin;
    const XmlItem *m_end;
    QStringView m_name;
};

/// One element of a forgiving XML tree. Names stay exactly as written, prefix
/// included ("w:p"); nothing is resolved against namespaces. Elements belong
/// to their `XmlDocument` and live as long as it does.
class XmlElement
{
public:
    using Attribute = std::pair<QString, QString>;

    const QString &name() const { return m_name; }
    /// In the order of each name's first appearance, values decoded; a name
    /// written twice keeps its later value.
    const QList<Attribute> &attributes() const { return m_attributes; }
    std::optional<QString> attribute(QStringView name) const;
    /// Elements and texts in document order.
    const std::vector<XmlItem> &children() const { return m_children; }

    XmlElementRange elements() const;
    XmlElementRange childrenNamed(QStringView name) const;
    /// The first child element with exactly that name.
    const XmlElement *child(QStringView name) const;
    /// The first descendant (not this element) with exactly that name, depth
    /// first in document order.
    const XmlElement *find(QStringView name) const;
    /// Every text inside, in document order, joined without separators.
    QString text() const;

private:
    friend class XmlParser;
    friend class XmlDocument;

    QString m_name;
    QList<Attribute> m_attributes;
    std::vector<XmlItem> m_children;
};

/// The tree `parseXml` builds: a synthetic root named "#document" whose
/// children are the input's top-level items. Owns every element of the tree,
/// so deep trees cost no recursion to tear down.
class XmlDocument
{
public:
    XmlDocument();
    XmlDocument(XmlDocument &&) = default;
    XmlDocument &operator=(XmlDocument &&) = default;
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    const XmlElement &root() const { return m_elements.front(); }

private:
    friend class XmlParser;

    std::deque<XmlElement> m_elements; ///< the root first; addresses stay put
};

/// Parses any text into a tree, built as far as the markup allows; never
/// fails. Unclosed elements stay open to the end, stray end tags are ignored,
/// an end tag closes everything opened inside its element, unterminated
/// comments, sections and tags run to the end. No document type, entity
/// definition or external resource is ever read.
XmlDocument parseXml(QStringView text);

/// Replaces the references "&#xHEX;", "&#DECIMAL;" and the five predefined
/// entities in one left-to-right pass; anything else stays as written. A
/// text without "&" comes back as it is.
QString decodeXmlEntities(const QString &text);

} // namespace kestrovale
