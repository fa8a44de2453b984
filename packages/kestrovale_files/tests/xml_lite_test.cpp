#include "kestrovale/files/xml_lite.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// A compact picture of a tree: elements as name[attr=value](children), texts
// in quotes, so whole trees compare in one line.
QString shape(const XmlElement &element)
{
    QString out = element.name().toString();
    if (!element.attributes().empty()) {
        out += u'[';
        QStringList pairs;
        for (const auto &[name, value] : element.attributes())
            pairs.append(name.toString() + u'=' + value.toString());
        out += pairs.join(u',') + u']';
    }
    if (!element.children().empty()) {
        QStringList items;
        for (const XmlItem &item : element.children())
            items.append(item.element ? shape(*item.element) : u'"' + item.text.toString() + u'"');
        out += u'(' + items.join(u' ') + u')';
    }
    return out;
}

QString shapeOf(const QString &xml)
{
    const XmlDocument document = parseXml(xml);
    return shape(document.root());
}

} // namespace

TEST(XmlReader, BuildsForgivingTrees)
{
    const struct {
        QString xml;
        QString tree;
    } cases[] = {
        {u""_s, u"#document"_s},
        {u"<a>x &amp; y</a>"_s, u"#document(a(\"x & y\"))"_s},
        {u"<?xml version=\"1.0\"?><!DOCTYPE a><a/>"_s, u"#document(a)"_s},
        {u"<a>one<!-- note -->two</a>"_s, u"#document(a(\"one\" \"two\"))"_s},
        {u"<a><![CDATA[<b>&amp;</b>]]></a>"_s, u"#document(a(\"<b>&amp;</b>\"))"_s},
        {u"<a><![CDATA[]]></a>"_s, u"#document(a(\"\"))"_s},
        {u"<a>x<![CDATA[y]]>z</a>"_s, u"#document(a(\"x\" \"y\" \"z\"))"_s},
        {u"<w:p w:rsid=\"1\"/>"_s, u"#document(w:p[w:rsid=1])"_s},
        {u"<a b=\"x>y\">t</a>"_s, u"#document(a[b=x>y](\"t\"))"_s},
        {u"<a b='1' c d=e b=\"2\"/>"_s, u"#document(a[b=2])"_s},
        {u"<a x='it\"s'/>"_s, u"#document(a[x=it\"s])"_s},
        {u"<a v=\"&lt;&#65;\"/>"_s, u"#document(a[v=<A])"_s},
        {u"<a><b><c>in</c></a>after"_s, u"#document(a(b(c(\"in\"))) \"after\")"_s},
        {u"<a>x</b>y</a>"_s, u"#document(a(\"x\" \"y\"))"_s},
        {u"<a><b>open"_s, u"#document(a(b(\"open\")))"_s},
        {u"<a>kept<!-- never closed <b>x</b>"_s, u"#document(a(\"kept\"))"_s},
        {u"<a><![CDATA[runs to the end"_s, u"#document(a(\"runs to the end\"))"_s},
        {u"1 < 2 > 0"_s, u"#document(\"1 \" 2(\" 0\"))"_s},
        {u"< a>x</ a >"_s, u"#document(a(\"x\"))"_s},
        {u"<>x</>< / >"_s, u"#document(\"x\")"_s},
        {u"<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>"_s, u"#document(\"]>\" a(\"&e;\"))"_s},
        {u"  <a>\n  </a>  "_s, u"#document(\"  \" a(\"\n  \") \"  \")"_s},
        {u"<a/b>"_s, u"#document(a)"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shapeOf(c.xml), c.tree) << c.xml.toStdString();
}

TEST(XmlReader, DecodesTheFiveEntitiesAndCharacterReferences)
{
    const struct {
        QString text;
        QString decoded;
    } cases[] = {
        {u"plain"_s, u"plain"_s},
        {u"&lt;&gt;&amp;&quot;&apos;"_s, u"<>&\"'"_s},
        {u"&#65;&#x42;&#X43;&#1114112;"_s, u"AB&#X43;&#1114112;"_s},
        {u"&#x1F600;"_s, u"\U0001F600"_s},
        {u"&#xD800;"_s, QString(QChar(0xD800))},
        {u"&#0;"_s, QString(QChar(0))},
        {u"&amp;lt;"_s, u"&lt;"_s},
        {u"&AMP; &nbsp; &lt &; &#; &#x; & x"_s, u"&AMP; &nbsp; &lt &; &#; &#x; & x"_s},
        {u"&#99999999999999999999999999;"_s, u"&#99999999999999999999999999;"_s},
        {u"&#000000000000000000000065;"_s, u"A"_s},
        {u"a&&lt;b"_s, u"a&<b"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeXmlEntities(c.text), c.decoded) << c.text.toStdString();
}

TEST(XmlReader, LooksElementsUpByTheirExactNames)
{
    const XmlDocument document = parseXml(u"<a><b><t>1</t></b><t>2</t><w:t>3</w:t></a>"_s);
    const XmlElement &root = document.root();
    const XmlElement *found = root.find(u"t");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(), u"1"_s);
    const XmlElement *a = root.child(u"a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->child(u"t")->text(), u"2"_s);
    EXPECT_EQ(a->child(u"w:t")->text(), u"3"_s);
    EXPECT_EQ(root.child(u"b"), nullptr);
    EXPECT_EQ(root.find(u"T"), nullptr);
    EXPECT_EQ(root.text(), u"123"_s);

    QStringList named;
    for (const XmlElement &t : a->childrenNamed(u"t"))
        named.append(t.text());
    EXPECT_EQ(named, QStringList({u"2"_s}));
    QStringList all;
    for (const XmlElement &e : a->elements())
        all.append(e.name().toString());
    EXPECT_EQ(all, QStringList({u"b"_s, u"t"_s, u"w:t"_s}));
}

TEST(XmlReader, FindSearchesEachChildBeforeItsDescendants)
{
    // The second child's own name comes after the first child's whole subtree.
    const XmlDocument document = parseXml(u"<r><a><x id='deep'/></a><x id='shallow'/></r>"_s);
    EXPECT_EQ(document.root().find(u"x")->attribute(u"id"), u"deep"_s);
    EXPECT_EQ(document.root().find(u"r")->name(), u"r"_s);
}

// Nesting far beyond any real document: parsing, searching, collecting text
// and tearing the tree down must not recurse per level.
TEST(XmlReader, SurvivesNestingAHundredThousandDeep)
{
    constexpr int depth = 100'000;
    QString xml;
    xml.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        xml += u"<w:p>"_s;
    xml += u"<w:t>deep</w:t>"_s;
    for (int i = 0; i < depth; ++i)
        xml += u"</w:p>"_s;
    xml += u"after"_s;
    const XmlDocument document = parseXml(xml);
    const XmlElement *t = document.root().find(u"w:t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), u"deep"_s);
    EXPECT_EQ(document.root().text(), u"deepafter"_s);
    EXPECT_EQ(document.root().find(u"missing"), nullptr);
}

// Every stray end tag would otherwise search the whole open stack: deep
// nesting and many strays together must stay linear.
TEST(XmlReader, StrayEndTagsUnderDeepNestingCostNothing)
{
    constexpr int count = 100'000;
    QString xml;
    for (int i = 0; i < count; ++i)
        xml += u"<a>"_s;
    for (int i = 0; i < count; ++i)
        xml += u"</b>"_s;
    xml += u"<c/>"_s;
    const XmlDocument document = parseXml(xml);
    EXPECT_NE(document.root().find(u"c"), nullptr);
}

TEST(XmlReader, KeepsTheLaterOfRepeatedAttributesAmongMany)
{
    QString tag = u"<a"_s;
    for (int i = 0; i < 50'000; ++i)
        tag += u" n"_s + QString::number(i) + u"='"_s + QString::number(i) + u'\'';
    tag += u" n7='again' n49999='last'/>"_s;
    const XmlDocument document = parseXml(tag);
    const XmlElement *a = document.root().child(u"a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->attributes().size(), 50'000u);
    EXPECT_EQ(a->attributes()[0].first, u"n0"_s);
    EXPECT_EQ(a->attribute(u"n7"), u"again"_s);
    EXPECT_EQ(a->attributes().back().first, u"n49999"_s);
    EXPECT_EQ(a->attributes().back().second, u"last"_s);
}

// Names, attributes and texts view the document's own copy of the input:
// the caller's string may change or go away.
TEST(XmlReader, TreesOutliveTheirInput)
{
    std::optional<XmlDocument> document;
    {
        QString xml = u"<a k=\"v&amp;w\">text &lt; more</a>"_s;
        document.emplace(parseXml(xml));
        xml.fill(u'x');
    }
    const XmlElement *a = document->root().child(u"a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->attribute(u"k"), u"v&w"_s);
    EXPECT_EQ(a->text(), u"text < more"_s);

    XmlDocument moved = std::move(*document);
    document.reset();
    EXPECT_EQ(moved.root().child(u"a")->text(), u"text < more"_s);
}
