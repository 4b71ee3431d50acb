#pragma once
// Report templates: XML files under Reports/ (their format is described in
// Reports/README.md). Reading checks every element and attribute; the
// expressions are kept as text with their line and read when a run binds
// them to the data.
#include "platform/report/source.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace report {

struct SourceText {
    QString text;
    int line = 0;
};

struct ElementSpec {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 0, h = 0;  // mm within the band; a line runs from (x, y) to (x + w, y + h)
    QString literal;
    SourceText value;    // an expression
    SourceText visible;  // a condition; empty = always
    QString font;
    double size = 0;  // points; 0 = the template's
    bool bold = false;
    bool italic = false;
    int align = 0;  // Qt::Alignment
    bool wrap = false;
    QString format;
    QString dateFormat;
    bool blankWhenZero = false;
    double lineWidth = 0.2;  // mm
    QString imageFile;       // beside the template
    int line = 0;
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct BandSpec {
    BandKind kind = BandKind::Detail;
    QString group;  // group bands: the group's name
    double height = 0;
    bool keepTogether = true;
    SourceText suppress;
    std::vector<ElementSpec> elements;
    int line = 0;
};

struct GroupSpec {
    QString name;
    SourceText on;
    bool newPage = false;
    bool repeatHeader = false;
    int line = 0;
};

struct FormulaSpec {
    QString name;
    SourceText expression;
};

struct TemplateSpec {
    QString file;            // the file read (the last of an extends chain)
    QString folder;          // where files beside the template are looked for
    QSizeF paper{210, 297};  // mm, portrait
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    QString font = QStringLiteral("Noto Sans");
    double size = 9;
    SourceText recordName;  // an expression naming a record in the run's messages
    DataSourceSpec source;
    std::vector<FormulaSpec> formulas;  // the slots may set these
    std::vector<FormulaSpec> computed;  // the template's own
    std::vector<GroupSpec> groups;      // outermost first
    std::vector<BandSpec> bands;

    QSizeF pageSize() const { return landscape ? paper.transposed() : paper; }
};

// Finds a template the way the report windows name it: separators of either
// kind, doubled ones, and file and folder names in any case. Empty when no
// such file exists.
QString findTemplate(const QString& path);

// Reads a template (and the one it builds on). Throws ReportError
// kTemplateInvalid with "file:line: what" for anything it does not know.
TemplateSpec loadTemplate(const QString& file);

}  // namespace report
