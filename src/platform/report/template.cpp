/*
 * Finds template files and reads their XML into a TemplateSpec. One reader handles one file: it
 * walks the elements in document order and hands each to a method that takes the attributes first
 * and then reads on to the element's end. A template that extends another has the base read into
 * the same spec first, then lays its own settings over it. Anything unknown or malformed stops the
 * reading with a ReportError that names the file and line.
 */
#include "platform/report/template.h"

#include "platform/report/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <set>

namespace report {

// Walks the path one part at a time and accepts another letter case where the exact name is
// missing, so Reports\Pay.XML can find reports/pay.xml on a file system that tells case apart. A
// relative path starts at the current directory. Gives an empty string when a part is missing or
// the end is not a file.
QString findTemplate(const QString& path)
{
    QString p = path.trimmed();
    p.replace(u'\\', u'/');
    if (p.isEmpty())
        return {};
    const bool absolute = p.startsWith(u'/');
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QDir::currentPath();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QDir dir(current);
        QString found;
        // Dot parts name no directory entry to search for; cleanPath below folds them into the
        // path.
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            found = part;
        } else if (dir.exists(part)) {
            found = part;
        } else {
            // The exact name was tried first, so the directory is listed only when that failed. Of
            // several names that differ only in case, the first one listed is taken.
            const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QFileInfo& e : entries) {
                if (e.fileName().compare(part, Qt::CaseInsensitive) == 0) {
                    found = e.fileName();
                    break;
                }
            }
        }
        if (found.isEmpty())
            return {};
        current = QDir::cleanPath(dir.filePath(found));
    }
    return QFileInfo(current).isFile() ? current : QString();
}

namespace {

// Bounds the chain of extends: the file asked for is depth 0 and a file at depth 8 may not extend
// further. A template that extends itself, directly or through others, therefore ends in an error
// and not in endless recursion.
constexpr int kMaxDepth = 8;

// Reads one file into a spec it does not own. Along a chain of extends each file has its own
// reader and XML position, but all of them write to the same spec.
class TemplateReader {
public:
    TemplateReader(const QString& file, TemplateSpec& spec) : file_(file), spec_(spec) {}

    void read(int depth)
    {
        // The XML reader pulls from f as it goes, and f closes when this method returns, so all
        // reading must be done by then.
        QFile f(file_);
        if (!f.open(QIODevice::ReadOnly))
            throw ReportError(kTemplateNotFound, QStringLiteral("The report template %1 cannot be read").arg(file_));
        xml_.setDevice(&f);
        if (!next() || xml_.name() != QLatin1String("report"))
            fail(QStringLiteral("A template starts with <report>"));
        reportElement(depth);
        if (xml_.hasError())
            fail(xml_.errorString());
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(kTemplateInvalid,
                          QStringLiteral("%1:%2: %3").arg(QFileInfo(file_).fileName()).arg(line()).arg(what));
    }
    int line() const { return int(xml_.lineNumber()); }

    // The next start element of the current one; false at its end.
    bool next()
    {
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token == QXmlStreamReader::Characters && !xml_.isWhitespace())
                fail(QStringLiteral("Text is not expected here: %1").arg(xml_.text().toString().trimmed()));
        }
        if (xml_.hasError())
            fail(xml_.errorString());
        return false;
    }

    // Refuses attributes outside the list, so a misspelt one is reported and not silently ignored.
    void allow(std::initializer_list<const char*> names)
    {
        for (const auto& a : xml_.attributes()) {
            bool known = false;
            for (const char* n : names)
                known = known || a.name() == QLatin1String(n);
            if (!known)
                fail(QStringLiteral("The attribute %1 is not known on <%2>").arg(a.name(), xml_.name()));
        }
    }
    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }
    double number(const char* name, double fallback)
    {
        // Only a missing attribute gives the fallback. One that is present but empty, or below
        // zero, is an error.
        if (!has(name))
            return fallback;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("%1 must be a number of millimetres or points, not %2").arg(name, attr(name)));
        return v;
    }
    bool flag(const char* name, bool fallback)
    {
        // As with number(), an empty attribute is an error and not the fallback. The words may be
        // in any case.
        if (!has(name))
            return fallback;
        const QString v = attr(name).toLower();
        if (v == "true" || v == "yes")
            return true;
        if (v == "false" || v == "no")
            return false;
        fail(QStringLiteral("%1 must be true or false").arg(name));
    }
    // Keeps the line with the text, so a later error in the expression can still be placed in the
    // template. It must be called while the reader is on the element's start tag.
    SourceText source(const char* name) { return {attr(name), line()}; }
    // Also consumes the end tag, which next() counts on. Elements that hold nothing must still
    // call it.
    void noChildren()
    {
        if (next())
            fail(QStringLiteral("<%1> is not expected here").arg(xml_.name()));
    }

    void reportElement(int depth)
    {
        allow({"extends", "page", "orientation", "margins", "font", "size", "record"});
        if (has("extends")) {
            if (depth >= kMaxDepth)
                fail(QStringLiteral("Templates build on each other too deeply"));
            // The base is looked up from this template's folder, not the current directory. A
            // leading slash changes nothing, as empty path parts are skipped.
            const QString base = findTemplate(QFileInfo(file_).absolutePath() + "/" + attr("extends"));
            if (base.isEmpty())
                fail(QStringLiteral("The template %1 it builds on is not found").arg(attr("extends")));
            // Must come before the settings below, which then overwrite the base's. The base has
            // its own XML reader, so this file's attributes are still there afterwards.
            TemplateReader(base, spec_).read(depth + 1);
        }
        if (has("page"))
            spec_.paper = paper(attr("page"));
        if (has("orientation")) {
            const QString o = attr("orientation").toLower();
            if (o != "portrait" && o != "landscape")
                fail(QStringLiteral("orientation is portrait or landscape"));
            spec_.landscape = o == "landscape";
        }
        if (has("margins")) {
            const QStringList m = attr("margins").split(u' ', Qt::SkipEmptyParts);
            bool ok = m.size() == 4;
            double v[4] = {0, 0, 0, 0};
            // Stops at the first part that is not a number and leaves ok false; a count other than
            // four never enters the loop.
            for (int i = 0; ok && i < 4; ++i)
                v[i] = m[i].toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("margins are four numbers of millimetres: left top right bottom"));
            spec_.margins = QMarginsF(v[0], v[1], v[2], v[3]);
        }
        if (has("font"))
            spec_.font = attr("font");
        if (has("record"))
            spec_.recordName = source("record");
        // The fallback is the value already in the spec, so a template without a size keeps its
        // base's.
        spec_.size = number("size", spec_.size);
        // Written after the base has been read, so in the end the spec names the file that was
        // asked for and its folder, not those of a base.
        spec_.file = file_;
        spec_.folder = QFileInfo(file_).absolutePath();

        std::set<QString> ownGroups;
        while (next()) {
            const auto name = xml_.name();
            if (name == QLatin1String("data"))
                dataElement();
            else if (name == QLatin1String("formula"))
                formulaElement(spec_.formulas);
            else if (name == QLatin1String("computed"))
                formulaElement(spec_.computed);
            else if (name == QLatin1String("group"))
                groupElement();
            else if (const auto kind = bandKind(name))
                bandElement(*kind);
            else
                fail(QStringLiteral("The element <%1> is not known").arg(name));
        }
        // A template others build on may leave the data to them.
        if (depth == 0 && spec_.source.mainTable.isEmpty())
            fail(QStringLiteral("The template has no <data> element"));
    }

    QSizeF paper(const QString& name)
    {
        const QString n = name.toLower();
        if (n == "a4")
            return {210, 297};
        if (n == "a3")
            return {297, 420};
        // 15 x 12 inch continuous stationery, 15 inches across.
        if (n == "continuous")
            return {381, 304.8};
        // A size of one's own, such as 210x99 for 210 mm across and 99 mm down. The name is in
        // lower case by now, so 210X99 works too. Both sides must be over 20.
        const QStringList wh = n.split(u'x');
        bool okW = false, okH = false;
        if (wh.size() == 2) {
            const double w = wh[0].toDouble(&okW), h = wh[1].toDouble(&okH);
            if (okW && okH && w > 20 && h > 20)
                return {w, h};
        }
        fail(QStringLiteral("page is A4, A3, continuous or WIDTHxHEIGHT in millimetres, not %1").arg(name));
    }

    // Names must match in case, so pageheader is no band; the empty result makes the caller report
    // an unknown element.
    std::optional<BandKind> bandKind(QStringView name) const
    {
        static const std::pair<const char*, BandKind> kinds[] = {
            {"reportHeader", BandKind::ReportHeader}, {"pageHeader", BandKind::PageHeader},
            {"groupHeader", BandKind::GroupHeader},   {"detail", BandKind::Detail},
            {"groupFooter", BandKind::GroupFooter},   {"pageFooter", BandKind::PageFooter},
            {"reportFooter", BandKind::ReportFooter}};
        for (const auto& [n, k] : kinds) {
            if (name == QLatin1String(n))
                return k;
        }
        return std::nullopt;
    }

    void dataElement()
    {
        allow({"table"});
        if (attr("table").isEmpty())
            fail(QStringLiteral("<data> names its main table"));
        // Filled apart from the spec and stored whole at the end, so a template's <data> replaces
        // the base's main table and all its joins and does not add to them.
        DataSourceSpec source;
        source.mainTable = attr("table");
        source.line = line();
        while (next()) {
            if (xml_.name() != QLatin1String("join"))
                fail(QStringLiteral("<data> holds only <join> elements, not <%1>").arg(xml_.name()));
            allow({"table", "to", "kind", "on"});
            JoinSpec join;
            join.table = attr("table");
            join.toTable = attr("to");
            join.line = line();
            const QString kind = attr("kind").toLower();
            // No kind at all means an inner join.
            if (kind != "inner" && kind != "left" && !kind.isEmpty())
                fail(QStringLiteral("kind is inner or left"));
            join.left = kind == "left";
            // The left side is the column of the table joined to, the right side the column of the
            // joined table. So on="dept=code, co=co" gives the pairs (dept, code) and (co, co).
            for (const QString& pair : attr("on").split(u',', Qt::SkipEmptyParts)) {
                const QStringList sides = pair.split(u'=');
                if (sides.size() != 2 || sides[0].trimmed().isEmpty() || sides[1].trimmed().isEmpty())
                    fail(QStringLiteral("on is a list of column=column"));
                join.columns.emplace_back(sides[0].trimmed(), sides[1].trimmed());
            }
            if (join.table.isEmpty() || join.columns.empty())
                fail(QStringLiteral("<join> names its table and its columns"));
            source.joins.push_back(join);
            noChildren();
        }
        spec_.source = source;
    }

    void formulaElement(std::vector<FormulaSpec>& list)
    {
        // Which list was passed decides the kind of field: those in formulas take a default, those
        // in computed an expression.
        const bool settable = &list == &spec_.formulas;
        if (settable)
            allow({"name", "default"});
        else
            allow({"name", "expr"});
        FormulaSpec f{attr("name"), source(settable ? "default" : "expr")};
        if (f.name.isEmpty())
            fail(QStringLiteral("A formula field has a name"));
        noChildren();
        // A name stands at most once across both lists, so a template can redefine its base's
        // field and even turn a default into an expression. Names are compared with their case.
        // The new field goes to the end of its list.
        for (auto* l : {&spec_.formulas, &spec_.computed}) {
            for (auto it = l->begin(); it != l->end(); ++it) {
                if (it->name == f.name) {
                    l->erase(it);
                    // erase makes the iterator unusable, and a list holds no second field of that
                    // name, so the search of this list ends here.
                    break;
                }
            }
        }
        list.push_back(f);
    }

    // Groups add up along the chain, the base's before the template's own. Unlike formulas and
    // bands they cannot be replaced: a name the base has used, in any case, is an error.
    void groupElement()
    {
        allow({"name", "on", "newPage", "repeatHeader"});
        // All attributes and the line are taken here because noChildren() moves the reader off the
        // start tag.
        GroupSpec g{attr("name"), source("on"), flag("newPage", false), flag("repeatHeader", false), line()};
        if (g.name.isEmpty() || g.on.text.trimmed().isEmpty())
            fail(QStringLiteral("A group has a name and a value to group on"));
        for (const auto& other : spec_.groups) {
            if (other.name.compare(g.name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("The group %1 is declared twice").arg(g.name));
        }
        noChildren();
        spec_.groups.push_back(g);
    }

    void bandElement(BandKind kind)
    {
        // Only group bands may name a group. For the others band.group stays empty, so the search
        // below compares them by kind alone.
        const bool grouped = kind == BandKind::GroupHeader || kind == BandKind::GroupFooter;
        if (grouped)
            allow({"group", "height", "keepTogether", "suppress"});
        else
            allow({"height", "keepTogether", "suppress"});
        BandSpec band;
        band.kind = kind;
        band.group = attr("group");
        band.height = number("height", 0);
        band.keepTogether = flag("keepTogether", true);
        band.suppress = source("suppress");
        band.line = line();
        if (grouped && band.group.isEmpty())
            fail(QStringLiteral("A group band names its group"));
        // Each call to element() reads one element through its end tag, so this loop ends at the
        // band's own end.
        while (next())
            band.elements.push_back(element());
        // A band of the same kind (and group) replaces the one of the template built on.
        for (auto it = spec_.bands.begin(); it != spec_.bands.end(); ++it) {
            // The whole band is replaced, elements and all, and it keeps the old one's place in
            // the list. A second detail band in the same file replaces the first in the same way.
            if (it->kind == band.kind && it->group.compare(band.group, Qt::CaseInsensitive) == 0) {
                *it = std::move(band);
                return;
            }
        }
        spec_.bands.push_back(std::move(band));
    }

    // Reads one drawn element of a band. The kind decides which attributes are allowed; position
    // and visibility are read in common after that, and the content comes last because reading it
    // leaves the start tag behind.
    ElementSpec element()
    {
        ElementSpec e;
        e.line = line();
        const auto name = xml_.name();
        if (name == QLatin1String("text")) {
            allow({"x", "y", "w", "h", "value", "visible", "font", "size", "bold", "italic", "align", "wrap", "format",
                   "dateFormat", "blankWhenZero"});
            e.kind = ElementSpec::Kind::Text;
            e.value = source("value");
            e.font = attr("font");
            // Zero and an empty font stand for an attribute that was not given.
            e.size = number("size", 0);
            e.bold = flag("bold", false);
            e.italic = flag("italic", false);
            e.wrap = flag("wrap", false);
            e.format = attr("format");
            e.dateFormat = attr("dateFormat");
            e.blankWhenZero = flag("blankWhenZero", false);
            const QString a = attr("align").toLower();
            if (a == "right")
                e.align = Qt::AlignRight;
            else if (a == "center")
                e.align = Qt::AlignHCenter;
            else if (a.isEmpty() || a == "left")
                e.align = Qt::AlignLeft;
            else
                fail(QStringLiteral("align is left, center or right"));
        } else if (name == QLatin1String("line")) {
            allow({"x1", "y1", "x2", "y2", "width", "visible"});
            e.kind = ElementSpec::Kind::Line;
            e.x = number("x1", 0);
            e.y = number("y1", 0);
            // A line is stored as a start and an extent, and the extent may be negative: x1=50 and
            // x2=10 give x 50 and w -40. Code that uses w and h must allow for that.
            e.w = number("x2", 0) - e.x;
            e.h = number("y2", 0) - e.y;
            e.lineWidth = number("width", e.lineWidth);
        } else if (name == QLatin1String("box")) {
            allow({"x", "y", "w", "h", "width", "visible"});
            e.kind = ElementSpec::Kind::Box;
            e.lineWidth = number("width", e.lineWidth);
        } else if (name == QLatin1String("image")) {
            allow({"x", "y", "w", "h", "field", "file", "visible"});
            e.kind = ElementSpec::Kind::Image;
            e.value = source("field");
            e.imageFile = attr("file");
            // The two are equal when both are empty or both are given, so exactly one of them has
            // to be there.
            if (e.value.text.isEmpty() == e.imageFile.isEmpty())
                fail(QStringLiteral("An image takes either a field or a file"));
        } else {
            fail(QStringLiteral("The element <%1> is not known").arg(name));
        }
        // A line has its place from x1 to y2 already, and reading x and the rest here would set it
        // back to zero.
        if (e.kind != ElementSpec::Kind::Line) {
            e.x = number("x", 0);
            e.y = number("y", 0);
            e.w = number("w", 0);
            e.h = number("h", 0);
        }
        e.visible = source("visible");
        if (e.kind == ElementSpec::Kind::Text) {
            // Reads up to and including the end tag, and so does for a text what noChildren() does
            // for the rest. A child element inside sets the reader's error.
            e.literal = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml_.hasError())
                fail(QStringLiteral("<text> holds only text"));
            // Blanks and line breaks count as text here, so an element with a value has to be
            // written without anything between its tags. Having neither is allowed.
            if (!e.literal.isEmpty() && !e.value.text.isEmpty())
                fail(QStringLiteral("<text> takes either text or a value"));
        } else {
            noChildren();
        }
        return e;
    }

    QString file_;
    TemplateSpec& spec_;
    QXmlStreamReader xml_;
};

}  // namespace

// The name is used as given, without the search findTemplate makes. Depth 0 marks the template the
// caller asked for, the one that must end up with a main table. The spec is returned only when the
// whole chain has been read; any error leaves as a ReportError.
TemplateSpec loadTemplate(const QString& file)
{
    TemplateSpec spec;
    TemplateReader(file, spec).read(0);
    return spec;
}

}  // namespace report
