#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <utility>
#include <vector>

namespace kestrovale {

class XmlElement;

/// One item of an element's content: a child element or a text. Texts view
/// memory of their `XmlDocument`.
struct XmlItem {
    const XmlElement *element = nullptr; ///< the child element, or null for a text
    QStringView text;                    ///< the text when `element` is null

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
/// included ("w:p"); nothing is resolved against namespaces. Elements, their
/// names, attributes and texts belong to their `XmlDocument` and live as long
/// as it does.
class XmlElement
{
public:
    using Attribute = std::pair<QStringView, QStringView>;
    template <typename T>
    using List = std::vector<T, std::pmr::polymorphic_allocator<T>>;

    explicit XmlElement(std::pmr::memory_resource *memory) : m_attributes(memory), m_children(memory) {}

    QStringView name() const { return m_name; }
    /// In the order of each name's first appearance, values decoded; a name
    /// written twice keeps its later value.
    const List<Attribute> &attributes() const { return m_attributes; }
    std::optional<QStringView> attribute(QStringView name) const;
    /// Elements and texts in document order.
    const List<XmlItem> &children() const { return m_children; }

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

    QStringView m_name;
    List<Attribute> m_attributes;
    List<XmlItem> m_children;
};

/// The tree `parseXml` builds: a synthetic root named "#document" whose
/// children are the input's top-level items. Owns every element of the tree
/// and the text they view (a copy of the input, and the decoded texts), all
/// in a few large blocks: deep trees cost no recursion to tear down, and big
/// ones no allocation per element.
class XmlDocument
{
public:
    XmlDocument(XmlDocument &&) = default;
    XmlDocument &operator=(XmlDocument &&) = default;
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;
    ~XmlDocument();

    const XmlElement &root() const { return m_elements.front(); }

private:
    friend class XmlParser;
    explicit XmlDocument(QString source);

    QString m_source;                                              ///< names and undecoded texts view it
    std::unique_ptr<std::pmr::monotonic_buffer_resource> m_memory; ///< children and attribute lists
    std::deque<QString> m_decoded;                                 ///< texts that references changed
    std::deque<XmlElement> m_elements;                             ///< the root first; addresses stay put
};

/// Parses any text into a tree, built as far as the markup allows; never
/// fails. Unclosed elements stay open to the end, stray end tags are ignored,
/// an end tag closes everything opened inside its element, unterminated
/// comments, sections and tags run to the end. No document type, entity
/// definition or external resource is ever read.
XmlDocument parseXml(const QString &text);

/// Replaces the references "&#xHEX;", "&#DECIMAL;" and the five predefined
/// entities in one left-to-right pass; anything else stays as written. A
/// text without "&" comes back as it is.
QString decodeXmlEntities(const QString &text);

} // namespace kestrovale
