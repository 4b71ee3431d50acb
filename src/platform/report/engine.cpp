/*
 * Turns a report template, a database query and the run's settings into laid-out pages. The stages
 * run in a fixed order: load the template, let slots replace formulas, compile the expressions,
 * read and sort the rows, mark the group breaks, then place bands page by page. Compiling
 * registers the columns an expression uses, so it has to be finished before the SELECT is built.
 * Evaluation reads the current record through row_, which the stages move, and totals also depend
 * on the page and group bounds that the layout keeps. Texts that need the total page count get an
 * empty item first and are filled in after the last page.
 */
#include "platform/report/engine.h"

#include "platform/report/errors.h"
#include "platform/report/expression.h"
#include "platform/report/format.h"
#include "platform/report/lexer.h"
#include "platform/report/rows.h"
#include "platform/report/selection.h"
#include "platform/report/template.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace report {

// Takes what stands before the first equals sign: "Title=a=b" gives "Title". A slot without one
// gives an empty name, which applySlots() refuses.
QString slotName(const QString& slot)
{
    const qsizetype eq = slot.indexOf(u'=');
    return eq < 0 ? QString() : slot.left(eq).trimmed();
}

namespace {

// A formula field and the text it is compiled from, which a slot may replace when the field is
// settable. busy is set while the formula is being evaluated, to catch one that reaches itself.
struct FormulaDef {
    QString name;
    SourceText source;
    bool settable = false;
    int slot = -1;  // the slot that set it, or -1
    Expression expression;
    bool busy = false;
};

// spec points into spec_, so the template must stay unchanged once it is compiled. style is
// mutable because styleOf() fills it in at the element's first use, through a const reference.
struct CompiledElement {
    const ElementSpec* spec = nullptr;
    Expression value;
    Expression visible;
    QImage fileImage;
    QExplicitlySharedDataPointer<const NumberLook> look;
    mutable int style = -1;  // its place in the pages' table of styles
};

// group is the index of the group the band belongs to, 0 being the outermost, or -1 for a band
// that belongs to none.
struct CompiledBand {
    const BandSpec* spec = nullptr;
    int group = -1;
    double height = 0;
    Expression suppress;
    std::vector<CompiledElement> elements;
};

struct SortKey {
    Expression expression;
    bool descending = false;
};

// Does one report and is then spent, since fill() moves the model out. It is its own binder and
// evaluation context: the parser asks it for column, formula and group indexes, and evaluate()
// comes back to it for their values. The connection and settings are held by reference and must
// outlive it.
class Run : public Binder, public EvalContext {
public:
    Run(db::Connection& connection, const RunSettings& settings) : connection_(connection), settings_(settings) {}

    PageModel fill()
    {
        spec_ = loadTemplate(settings_.templateFile);
        fileName_ = QFileInfo(spec_.file).fileName();
        try {
            tables_ = std::make_unique<SourceTables>(connection_, spec_.source, settings_.tableMap);
        } catch (const SyntaxError& e) {
            throw ReportError(kTemplateInvalid,
                              QStringLiteral("%1:%2: %3").arg(fileName_).arg(e.position()).arg(e.message()));
        } catch (const db::Error& e) {
            throw ReportError(kDatabaseFailed, e.text());
        }
        // Slots replace source text, so they come before compiling. Sorts need the compiled group
        // keys and may add columns of their own, so they come after the template and before the
        // read.
        declareFormulas();
        applySlots();
        compileTemplate();
        const Condition where = selection();
        compileSorts();
        read(where);
        sortInMemory();
        findGroupBreaks();
        layout();
        return std::move(model_);
    }

    // Binder
    int fieldSlot(const QString& table, const QString& column, int position) override
    {
        const QString sql = tables_->sqlColumn(table, column, position);
        // Each column is selected once, whatever the case of its spelling. The index returned is
        // its place in the SELECT list and also the cell index in rows_: the first new column gets
        // 0, the next one 1.
        const auto it = slots_.constFind(sql.toLower());
        if (it != slots_.constEnd())
            return *it;
        columns_ << sql;
        slots_.insert(sql.toLower(), int(columns_.size()) - 1);
        return int(columns_.size()) - 1;
    }
    int formulaIndex(const QString& name, int position) override
    {
        const int i = findFormula(name, false);
        if (i < 0)
            throw SyntaxError(position, QStringLiteral("The formula field {@%1} is not in the template").arg(name));
        return i;
    }
    int groupLevel(const QString& name, int position) override
    {
        for (size_t i = 0; i < spec_.groups.size(); ++i) {
            if (spec_.groups[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        throw SyntaxError(position, QStringLiteral("%1 is not a group of the template").arg(name));
    }

    // EvalContext
    Value field(int slot) override
    {
        // With no current record, as in a report without rows, a field gives an empty value and
        // not an error.
        if (row_ < 0 || row_ >= rowCount_)
            return {};
        return rows_.value(row_, slot);
    }
    Value formula(int index) override
    {
        FormulaDef& f = formulas_[size_t(index)];
        if (f.busy)
            throw ReportError(kExpressionFailed, QStringLiteral("The formula field %1 refers to itself").arg(f.name));
        f.busy = true;
        // Cleared by a destructor so that a throwing evaluate() clears it too. worked() catches
        // value errors and goes on, and a flag left set would then be reported as a self-reference
        // at the next record.
        struct Release {
            bool& flag;
            ~Release() { flag = false; }
        } release{f.busy};
        return evaluate(f.expression, *this);
    }
    // Totals are kept per node and extended, not added up anew: a running sum at row 5 that was
    // last asked for at row 4 reads one more row. It starts again when the start of its range
    // moves or its end goes back.
    Value aggregate(const Node& node) override
    {
        int scope = node.index;
        // In a template without groups, a total for the innermost group covers the whole report.
        if (scope == kScopeInnermostGroup)
            scope = spec_.groups.empty() ? kScopeReport : int(spec_.groups.size()) - 1;
        // Ranges here include start and exclude end. The page bounds include their last row, hence
        // the + 1 below, and a page that has no record yet gives an empty range.
        long long start = 0, end = rowCount_;
        if (scope == kScopePage) {
            start = pageFirst_ < 0 ? 0 : pageFirst_;
            end = pageFirst_ < 0 ? 0 : pageLast_ + 1;
        } else if (scope >= 0) {
            start = groupStart_[size_t(scope)];
            end = groupEnd_[size_t(scope)];
        }
        if (node.running)
            end = std::min<long long>(end, row_ + 1);
        end = std::max(start, end);
        // Evaluating the argument may add entries for inner totals to the map. This reference
        // survives that, as unordered_map does not move its elements when it grows.
        Cached& c = cache_[&node];
        // A new entry has start -1, which differs from the start of a real range, so it is set up
        // here as well.
        if (c.start != start || c.end > end) {
            c = Cached{};
            c.start = c.end = start;
        }
        const long long saved = row_;
        // The loop below moves row_ to each record it adds. The destructor puts the caller's
        // record back even when an evaluation throws.
        struct Restore {
            long long& row;
            long long value;
            ~Restore() { row = value; }
        } restore{row_, saved};
        const Node& of = *node.args[0];
        // A sum or count of a plain field reads its cells as they are.
        const bool sum = node.op == QLatin1String("sum"), count = node.op == QLatin1String("count");
        if (of.kind == Node::Kind::Field && (sum || count)) {
            for (; c.end < end; ++c.end) {
                ++c.acc.count;
                if (sum)
                    c.acc.sum += rows_.number(c.end, of.index);
            }
        }
        // c.end moves on after a row has been added, so a row whose evaluation throws is not
        // counted and the next call begins with it again.
        for (; c.end < end; ++c.end) {
            row_ = c.end;
            c.acc.add(node.op, evaluate(of, *this));
        }
        return c.acc.result(node.op);
    }
    int pageNumber() override { return pageNumber_; }
    int totalPages() override { return totalPages_; }
    QDate printDate() override { return settings_.printDate; }
    int groupNumber() override
    {
        // groupNumbers_ is empty when the template has no groups, so the number is then 0.
        return row_ >= 0 && row_ < static_cast<long long>(groupNumbers_.size()) ? groupNumbers_[size_t(row_)] : 0;
    }

private:
    struct Cached {
        long long start = -1;
        long long end = -1;
        Accumulator acc;
    };

    // Where a fault was met: the template's file and line, or a slot.
    [[noreturn]] void templateFault(int line, const SyntaxError& e) const
    {
        throw ReportError(
            kTemplateInvalid,
            QStringLiteral("%1:%2: %3 (at character %4)").arg(fileName_).arg(line).arg(e.message()).arg(e.position()));
    }
    Expression compile(const SourceText& source)
    {
        try {
            return parseExpression(source.text, *this);
        } catch (const SyntaxError& e) {
            templateFault(source.line, e);
        }
    }

    // The field of exactly that name, else the one field of that name
    // without regard to case.
    int findFormula(const QString& name, bool settableOnly) const
    {
        int exact = -1, caseless = -1, caselessCount = 0;
        for (size_t i = 0; i < formulas_.size(); ++i) {
            if (settableOnly && !formulas_[i].settable)
                continue;
            if (formulas_[i].name == name)
                exact = int(i);
            else if (formulas_[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                caseless = int(i);
                ++caselessCount;
            }
        }
        if (exact >= 0)
            return exact;
        // Two names that differ from the wanted one in case alone, such as TOTAL and Total for
        // total, are ambiguous and count as not found.
        return caselessCount == 1 ? caseless : -1;
    }

    // All names are declared before the first one is compiled, so formulas can refer to each other
    // in any order. Compiled nodes hold indexes into this list, so its order must not change
    // afterwards.
    void declareFormulas()
    {
        for (const FormulaSpec& f : spec_.formulas)
            formulas_.push_back({f.name, f.expression, true, -1, {}, false});
        for (const FormulaSpec& f : spec_.computed)
            formulas_.push_back({f.name, f.expression, false, -1, {}, false});
    }

    void applySlots()
    {
        for (int i = 0; i < settings_.formulaSlots.size(); ++i) {
            const QString slot = settings_.formulaSlots[i];
            if (slot.trimmed().isEmpty())
                continue;
            const QString name = slotName(slot);
            const int f = name.isEmpty() ? -1 : findFormula(name, true);
            if (f < 0)
                throw ReportError(kUnknownFormulaField,
                                  QStringLiteral("The formula field %1 of slot %2 is not in the template %3")
                                      .arg(name.isEmpty() ? slot.trimmed() : name)
                                      .arg(i)
                                      .arg(fileName_));
            // The line is 0 because the text comes from a slot; compileTemplate() reports its
            // faults by slot number instead. When two slots set the same field, the later one
            // wins.
            formulas_[size_t(f)].source = {slot.mid(slot.indexOf(u'=') + 1), 0};
            formulas_[size_t(f)].slot = i;
        }
    }

    void compileTemplate()
    {
        for (FormulaDef& f : formulas_) {
            if (f.slot < 0) {
                f.expression = compile(f.source);
                continue;
            }
            try {
                f.expression = parseExpression(f.source.text, *this);
            } catch (const SyntaxError& e) {
                // The position is counted from the start of the slot, not of the expression. In
                // "Title=1+" the name has 5 characters, so position 3 of the expression is
                // reported as character 9.
                throw ReportError(kExpressionFailed,
                                  QStringLiteral("Formula slot %1 (%2): %3 at character %4")
                                      .arg(f.slot)
                                      .arg(f.name, e.message())
                                      .arg(e.position() + int(slotName(settings_.formulaSlots[f.slot]).size()) + 1));
            }
        }
        recordName_ = compile(spec_.recordName);
        for (const GroupSpec& g : spec_.groups)
            groupKeys_.push_back(compile(g.on));
        for (const BandSpec& b : spec_.bands) {
            CompiledBand band;
            band.spec = &b;
            if (!b.group.isEmpty()) {
                try {
                    band.group = groupLevel(b.group, 1);
                } catch (const SyntaxError& e) {
                    templateFault(b.line, e);
                }
            }
            band.suppress = compile(b.suppress);
            band.height = b.height;
            for (const ElementSpec& e : b.elements) {
                CompiledElement element;
                element.spec = &e;
                element.value = compile(e.value);
                element.visible = compile(e.visible);
                auto look = new NumberLook;
                look->pattern = e.format;
                look->width = e.w;
                look->font = e.font.isEmpty() ? spec_.font : e.font;
                look->size = e.size > 0 ? e.size : spec_.size;
                look->bold = e.bold;
                look->italic = e.italic;
                // The pointer counts its references and deletes the look with the last of them, so
                // a copy handed to the pages can outlive this run.
                element.look = QExplicitlySharedDataPointer<const NumberLook>(look);
                if (!e.imageFile.isEmpty()) {
                    const QString file = findTemplate(spec_.folder + "/" + e.imageFile);
                    element.fileImage = file.isEmpty() ? QImage() : QImage(file);
                    if (element.fileImage.isNull())
                        templateFault(e.line,
                                      SyntaxError(1, QStringLiteral("The image %1 cannot be read").arg(e.imageFile)));
                }
                // A band without a height of its own reaches down to its lowest element: one at y
                // 10 with height 12 and one at y 0 with height 30 give max(22, 30) = 30. A
                // negative height, as of a line drawn upwards, counts as 0 here.
                if (b.height <= 0)
                    band.height = std::max(band.height, e.y + std::max(e.h, 0.0));
                band.elements.push_back(std::move(element));
            }
            bands_.push_back(std::move(band));
        }
    }

    Condition selection()
    {
        try {
            // Asks for the column's SQL name directly and not through fieldSlot(), so a column
            // used just for selecting is not added to the SELECT list.
            return compileSelection(settings_.selection, [this](const QString& t, const QString& c, int position) {
                return tables_->sqlColumn(t, c, position);
            });
        } catch (const SyntaxError& e) {
            throw ReportError(
                kSelectionInvalid,
                QStringLiteral("Selection formula: %1 at character %2").arg(e.message()).arg(e.position()));
        }
    }

    void compileSorts()
    {
        // The group keys come first so that the records of one group end up next to each other.
        // findGroupBreaks() compares neighbours, and would split a group whose records were
        // scattered.
        for (const Expression& g : groupKeys_)
            sorts_.push_back({g, false});
        for (int i = 0; i < settings_.sortSlots.size(); ++i) {
            const QString text = settings_.sortSlots[i].trimmed();
            if (text.isEmpty())
                continue;
            SortKey key;
            key.descending = text.startsWith(u'-');
            const QString ref = (text.startsWith(u'-') || text.startsWith(u'+')) ? text.mid(1).trimmed() : text;
            try {
                const std::vector<Token> tokens = tokenize(ref);
                // A lone field or formula reference passes; a longer expression such as {t.a}+1 is
                // refused. To sort by one, the template must give it a formula name.
                if (tokens.size() != 2 || (tokens[0].kind != Tok::Field && tokens[0].kind != Tok::Formula))
                    throw SyntaxError(1, QStringLiteral("A sort field is +{table.column} or +{@formula}"));
                key.expression = parseExpression(ref, *this);
            } catch (const SyntaxError& e) {
                throw ReportError(kExpressionFailed,
                                  QStringLiteral("Sort slot %1 (%2): %3").arg(i).arg(text, e.message()));
            }
            sorts_.push_back(key);
        }
        // The database can order by columns but not by template formulas. A single formula among
        // the keys moves the whole sort into memory, so that the keys keep their order of
        // importance.
        sqlOrder_ = std::all_of(sorts_.begin(), sorts_.end(),
                                [](const SortKey& k) { return k.expression.root->kind == Node::Kind::Field; });
    }

    void read(const Condition& where)
    {
        // A template that uses no column still needs one row per record, so a constant is selected
        // in place of the column list.
        QString sql = "SELECT " + (columns_.isEmpty() ? QStringLiteral("1") : columns_.join(u',')) + " FROM " +
                      tables_->fromClause() + " WHERE " + where.sql;
        if (sqlOrder_ && !sorts_.empty()) {
            QStringList order;
            for (const SortKey& k : sorts_)
                order << columns_[k.expression.root->index] + (k.descending ? " DESC" : "");
            sql += " ORDER BY " + order.join(u',');
        }
        const int n = int(columns_.size());
        rows_ = RowStore(n);
        try {
            connection_.each(sql, where.params, [this, n](const db::RowView& row) {
                for (int i = 0; i < n; ++i)
                    rows_.append(row.value(i));
                // With no cells to append, the store still has to gain a row to stay in step with
                // rowCount_.
                if (n == 0)
                    rows_.appendEmpty();
                ++rowCount_;
            });
        } catch (const db::Error& e) {
            throw ReportError(kDatabaseFailed, e.text());
        }
    }

    // Sort keys that are formulas are ordered here, stably, after the read.
    void sortInMemory()
    {
        if (sqlOrder_ || sorts_.empty() || rowCount_ < 2)
            return;
        std::vector<std::vector<Value>> keys(static_cast<size_t>(rowCount_));
        // The member row_ is the loop variable because evaluate() reads fields of the current
        // record through it. findGroupBreaks() does the same.
        for (row_ = 0; row_ < rowCount_; ++row_) {
            for (const SortKey& k : sorts_)
                keys[size_t(row_)].push_back(evaluate(k.expression, *this));
        }
        std::vector<long long> order(static_cast<size_t>(rowCount_));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](long long a, long long b) {
            for (size_t i = 0; i < sorts_.size(); ++i) {
                const int c = compareValues(keys[size_t(a)][i], keys[size_t(b)][i]);
                if (c != 0)
                    return sorts_[i].descending ? c > 0 : c < 0;
            }
            return false;
        });
        // Totals cached while the keys were worked out cover rows in their old order, so they are
        // dropped along with it.
        rows_.reorder(order);
        cache_.clear();
    }

    // breaks_[r]: the outermost group whose value changes at row r.
    void findGroupBreaks()
    {
        // A value equal to levels means that no group changes. With department and employee as
        // groups, a new department gives 0, a new employee in the same department 1, and another
        // record of the same employee 2.
        const int levels = int(groupKeys_.size());
        breaks_.assign(size_t(rowCount_), levels);
        std::vector<Value> previous;
        for (row_ = 0; row_ < rowCount_; ++row_) {
            std::vector<Value> current;
            for (const Expression& g : groupKeys_)
                current.push_back(evaluate(g, *this));
            if (row_ == 0) {
                breaks_[0] = 0;
            } else {
                // The search stops at the outermost change. The groups inside it end there too,
                // even when their own values stay the same.
                for (int l = 0; l < levels; ++l) {
                    if (compareValues(current[size_t(l)], previous[size_t(l)]) != 0) {
                        breaks_[size_t(row_)] = l;
                        break;
                    }
                }
            }
            previous = std::move(current);
        }
        // Each row's innermost group counted from the first: a register
        // numbers its employees, not the records under them.
        groupNumbers_.assign(levels > 0 ? size_t(rowCount_) : 0, 0);
        // With two groups, breaks of 0, 2, 1, 2, 0 give the numbers 1, 1, 2, 2, 3.
        for (size_t r = 0; r < groupNumbers_.size(); ++r)
            groupNumbers_[r] = (r > 0 ? groupNumbers_[r - 1] : 0) + (breaks_[r] < levels ? 1 : 0);
        row_ = -1;
        cache_.clear();
    }

    // ---- pages ----

    const CompiledBand* band(BandKind kind, int group = -1) const
    {
        // The first match is used. The result is null when the template has no such band, which
        // place() accepts.
        for (const CompiledBand& b : bands_) {
            if (b.spec->kind == kind && b.group == group)
                return &b;
        }
        return nullptr;
    }
    // With a page height of 842, a bottom margin of 36 and a footer of 20, the body ends at 786.
    // The footer's room is kept even when its suppress condition hides it.
    double bodyBottom() const
    {
        const CompiledBand* footer = band(BandKind::PageFooter);
        return model_.size.height() - spec_.margins.bottom() - (footer ? footer->height : 0);
    }

    void layout()
    {
        model_.size = spec_.pageSize();
        model_.landscape = spec_.landscape;
        const int levels = int(groupKeys_.size());
        groupStart_.assign(size_t(levels), 0);
        groupEnd_.assign(size_t(levels), rowCount_);
        // The report and page headers are placed before the loop and print with the values of the
        // first record, if there is one.
        row_ = rowCount_ > 0 ? 0 : -1;
        startPage();
        place(band(BandKind::ReportHeader));
        place(band(BandKind::PageHeader));
        // The headers just placed do not count as body. Otherwise a first record that does not fit
        // would break the page and leave one with headers alone.
        bodyEmpty_ = true;
        for (long long r = 0; r < rowCount_; ++r) {
            const int level = breaks_[size_t(r)];
            if (r > 0 && level < levels) {
                // Footers belong to the group that has just ended, so they are evaluated on its
                // last record before row_ moves on to the new one.
                row_ = r - 1;
                closeGroups(level);
            }
            row_ = r;
            if (level < levels)
                openGroups(level, r);
            // The record joins the page's range before it is placed, so that page totals inside
            // the detail band include it. place() takes it out again if the band moves to the next
            // page.
            if (pageFirst_ < 0)
                pageFirst_ = r;
            pageLast_ = r;
            keepWithClosingFooters(r);
            place(band(BandKind::Detail), true);
        }
        row_ = rowCount_ - 1;
        if (rowCount_ > 0)
            closeGroups(0);
        place(band(BandKind::ReportFooter));
        finishPage();
        totalPages_ = int(model_.pages.size());
        // The number of pages is known at last. Each waiting item gets back the record, page and
        // group bounds it was placed under, and the cache is cleared so that its totals are worked
        // out under those bounds.
        for (Deferred& d : deferred_) {
            row_ = d.row;
            pageNumber_ = d.page + 1;
            pageFirst_ = d.pageFirst;
            pageLast_ = d.pageLast;
            groupStart_ = d.groupStart;
            groupEnd_ = d.groupEnd;
            cache_.clear();
            PageItems& items = model_.pages[size_t(d.page)].items;
            const CompiledElement& e = *d.element;
            const std::optional<Value> visible =
                e.visible.empty() ? std::optional<Value>(Value::ofBool(true)) : worked(*d.band, e, e.visible);
            const std::optional<Value> value =
                visible && visible->isTrue() ? worked(*d.band, e, e.value) : std::nullopt;
            // An item that is hidden or fails keeps its place with an empty text. Removing it
            // would shift the items after it, whose indexes other entries still hold.
            items.setText(d.item, value ? text(e, *value) : ItemText());
        }
    }

    // A footer never opens a page on its own: when the group and report
    // footers that close after record r would not fit below it, the record
    // goes over to the next page with them, so that page's totals count it
    // and no page prints totals of no record. The page's only record stays.
    void keepWithClosingFooters(long long r)
    {
        const CompiledBand* detail = band(BandKind::Detail);
        // Nothing is gained when the record is the first on its page: it would meet the same lack
        // of room on the next one.
        if (!detail || bodyEmpty_ || pageFirst_ >= r)
            return;
        if (!detail->suppress.empty() && evaluate(detail->suppress, *this).isTrue())
            return;
        const int levels = int(groupKeys_.size());
        const bool last = r + 1 >= rowCount_;
        // The outermost group that ends after this record. When none ends, this equals levels and
        // the loop below adds no footer.
        const int closing = last ? 0 : breaks_[size_t(r + 1)];
        double footers = 0;
        const auto add = [&](const CompiledBand* b) {
            if (b && (b->suppress.empty() || !evaluate(b->suppress, *this).isTrue()))
                footers += b->height;
        };
        for (int l = levels - 1; l >= closing; --l)
            add(band(BandKind::GroupFooter, l));
        if (last)
            add(band(BandKind::ReportFooter));
        // The small allowance absorbs rounding in the summed heights, so a band that fits exactly
        // is not pushed to the next page.
        const double bottom = bodyBottom() + 1e-9;
        const bool recordFits = y_ + detail->height <= bottom;
        // With the body ending at 780, y_ at 740, a record of 15 and footers of 30, the record
        // fits at 755 but the footers would end at 785. The record then moves over with them.
        const bool footersFit = y_ + detail->height + footers <= bottom;
        // Footers too tall to share a page with the record go over alone.
        double top = spec_.margins.top();
        // Adds up what breakPage() would put above the record on the next page: the page header
        // and the repeating headers of the open groups.
        if (const CompiledBand* header = band(BandKind::PageHeader))
            top += header->height;
        for (int l = 0; l < activeLevels_; ++l) {
            const CompiledBand* header = band(BandKind::GroupHeader, l);
            if (header && spec_.groups[size_t(l)].repeatHeader)
                top += header->height;
        }
        const bool fitTogether = top + detail->height + footers <= bottom;
        if (footers <= 0 || !recordFits || footersFit || !fitTogether)
            return;
        // breakPage() prints the footer of the page being left, so the record must be out of that
        // page's range first. startPage() then empties the range, and the record opens the new
        // one.
        pageLast_ = r - 1;
        breakPage();
        pageFirst_ = pageLast_ = r;
    }

    void openGroups(int level, long long r)
    {
        const int levels = int(groupKeys_.size());
        // The bounds of all opening groups are set before the first header is placed, so a header
        // can already print the totals of its group. With breaks of 0, 2, 1, 2, 0 and r = 0, the
        // outer group ends before row 4 and the inner one before row 2.
        for (int l = level; l < levels; ++l) {
            groupStart_[size_t(l)] = r;
            long long end = r + 1;
            while (end < rowCount_ && breaks_[size_t(end)] > l)
                ++end;
            groupEnd_[size_t(l)] = end;
        }
        for (int l = level; l < levels; ++l) {
            // While header l is being placed, just the groups outside it count as open. A page
            // break at this point would otherwise repeat header l and then print it a second time.
            activeLevels_ = l;
            // No break before the first record or on a page whose body is still empty, as that
            // would leave a page without content.
            if (spec_.groups[size_t(l)].newPage && r > 0 && !bodyEmpty_)
                breakPage();
            place(band(BandKind::GroupHeader, l));
            activeLevels_ = l + 1;
        }
    }

    void closeGroups(int level)
    {
        // Inner groups close first. If a footer needs a new page, the headers repeated there are
        // those of its own group and the groups around it, not of the inner ones already closed.
        for (int l = int(groupKeys_.size()) - 1; l >= level; --l) {
            activeLevels_ = l + 1;
            place(band(BandKind::GroupFooter, l));
        }
        activeLevels_ = level;
    }

    void startPage()
    {
        // Pages of a report are much alike: room for as many items as the
        // page before spares the copies of a growing page.
        model_.pages.emplace_back();
        if (model_.pages.size() > 1) {
            PageItems& items = model_.pages.back().items;
            const PageItems& before = model_.pages[model_.pages.size() - 2].items;
            // Elements remember their style by its number in the first page's table, so a new page
            // must share that table before items are added to it.
            items.shareStyles(model_.pages.front().items);
            items.reserveLike(before);
        }
        ++pageNumber_;
        y_ = spec_.margins.top();
        pageFirst_ = -1;
        pageLast_ = -1;
    }

    void finishPage()
    {
        if (const CompiledBand* footer = band(BandKind::PageFooter)) {
            // The footer sits at a fixed height above the bottom margin, however far the body
            // reached.
            y_ = model_.size.height() - spec_.margins.bottom() - footer->height;
            place(footer, false, true);
        }
    }

    void breakPage()
    {
        finishPage();
        startPage();
        // Headers are placed as fixed so that they cannot ask for another page break from inside
        // this one.
        place(band(BandKind::PageHeader), false, true);
        for (int l = 0; l < activeLevels_; ++l) {
            if (spec_.groups[size_t(l)].repeatHeader)
                place(band(BandKind::GroupHeader, l), false, true);
        }
        bodyEmpty_ = true;
    }

    // detail marks the band of the current record, whose page range has to follow it across a
    // break. fixed bands skip the room check and do not count as body.
    void place(const CompiledBand* b, bool detail = false, bool fixed = false)
    {
        if (!b)
            return;
        if (!b->suppress.empty() && evaluate(b->suppress, *this).isTrue())
            return;
        double cut = b->height;  // items above the cut go on this page
        // On an empty body the band is put down whole even if it is taller than the page, since
        // another page would offer no more room.
        if (!fixed && y_ + b->height > bodyBottom() + 1e-9 && !bodyEmpty_) {
            if (b->spec->keepTogether) {
                cut = 0;
            } else {
                // With the body ending at 780 and y_ at 750, the cut is at 30. An item at y 25
                // with height 10 would cross it, so the cut moves up to 25 and the item starts the
                // next page.
                cut = bodyBottom() - y_;
                for (const CompiledElement& e : b->elements) {
                    if (e.spec->y < cut && e.spec->y + e.spec->h > cut + 1e-9)
                        cut = e.spec->y;  // an item that would cross the page end goes over whole
                }
            }
        }
        if (cut < b->height) {
            putItems(*b, 0, cut, y_);
            // A record that moves over whole counts on the page it prints on.
            if (detail && cut <= 0) {
                // If this was the page's sole record, the range becomes empty, and the page footer
                // placed by breakPage() totals no record.
                pageLast_ = row_ - 1;
                if (pageLast_ < pageFirst_)
                    pageFirst_ = pageLast_ = -1;
            }
            breakPage();
            if (detail)
                pageFirst_ = pageLast_ = row_;
            // Items keep their offsets within the band, so the band's top is shifted up by the
            // part already printed. With y_ at 100 and a cut of 25, an item at y 25 lands at 75 +
            // 25 = 100.
            putItems(*b, cut, b->height, y_ - cut);
            y_ += b->height - cut;
        } else {
            putItems(*b, 0, b->height, y_);
            y_ += b->height;
        }
        if (!fixed)
            bodyEmpty_ = false;
    }

    // Puts the band's items whose top lies in [from, to) on the page, the
    // band's top at `top`.
    void putItems(const CompiledBand& b, double from, double to, double top)
    {
        Page& page = model_.pages.back();
        for (const CompiledElement& e : b.elements) {
            const ElementSpec& s = *e.spec;
            // A negative height means that the item extends upwards from y, so its top is then y +
            // h.
            const double itemTop = std::min(s.y, s.y + s.h);
            // The upper limit applies when the band is split. The last part also takes items lying
            // at or below the band's stated height, which would otherwise be lost.
            if (itemTop < from - 1e-9 || (to < b.height && itemTop >= to - 1e-9))
                continue;
            const bool deferred = e.value.usesTotalPages || e.visible.usesTotalPages;
            if (!deferred && !e.visible.empty()) {
                const std::optional<Value> visible = worked(b, e, e.visible);
                if (!visible || !visible->isTrue())
                    continue;
            }
            const std::uint32_t style = styleOf(e);
            switch (s.kind) {
                case ElementSpec::Kind::Line:
                case ElementSpec::Kind::Box:
                    page.items.add(style, top);
                    break;
                case ElementSpec::Kind::Image: {
                    // A picture file named in the template wins over the element's value. Bytes
                    // that do not form an image put nothing on the page.
                    QImage image = e.fileImage;
                    if (image.isNull()) {
                        if (const std::optional<Value> picture = worked(b, e, e.value))
                            image = QImage::fromData(picture->bytes);
                    }
                    if (!image.isNull())
                        page.items.add(style, top, image);
                    break;
                }
                case ElementSpec::Kind::Text:
                    if (deferred) {
                        // The size before the add is the index the new item will get. The group
                        // bounds are copied because they will have moved on by the time the item
                        // is filled in.
                        deferred_.push_back({int(model_.pages.size()) - 1, page.items.size(), &b, &e, row_, pageFirst_,
                                             pageLast_, groupStart_, groupEnd_});
                        page.items.add(style, top);
                    } else {
                        putText(page.items, style, top, b, e);
                    }
                    break;
            }
        }
    }

    // The style every item of the element is drawn in, in the table the
    // report's pages share.
    std::uint32_t styleOf(const CompiledElement& e)
    {
        // The style is the same for each record, since the band's top is passed with the item and
        // the style holds the offset within the band. It is therefore built once per element.
        if (e.style >= 0)
            return std::uint32_t(e.style);
        const ElementSpec& s = *e.spec;
        ItemStyle style;
        switch (s.kind) {
            case ElementSpec::Kind::Line:
                style.kind = PageItem::Kind::Line;
                break;
            case ElementSpec::Kind::Box:
                style.kind = PageItem::Kind::Box;
                break;
            case ElementSpec::Kind::Image:
                style.kind = PageItem::Kind::Image;
                break;
            case ElementSpec::Kind::Text:
                style.kind = PageItem::Kind::Text;
                style.font = s.font.isEmpty() ? spec_.font : s.font;
                style.size = s.size > 0 ? s.size : spec_.size;
                style.bold = s.bold;
                style.italic = s.italic;
                style.align = s.align;
                style.wrap = s.wrap;
                style.look = e.look;
                break;
        }
        style.left = spec_.margins.left() + s.x;
        style.offset = s.y;
        style.width = s.w;
        style.height = s.h;
        style.lineWidth = s.lineWidth;
        e.style = int(model_.pages.back().items.style(style));
        return std::uint32_t(e.style);
    }

    // The element's text for this record; an amount straight from its
    // field goes to the page as the number it is.
    void putText(PageItems& items, std::uint32_t style, double top, const CompiledBand& b, const CompiledElement& e)
    {
        if (e.value.empty()) {
            items.add(style, top, ItemText(e.spec->literal));
            return;
        }
        const Node& root = *e.value.root;
        // A cell that is null or holds text does not take this shortcut and goes through worked()
        // and text() below.
        if (root.kind == Node::Kind::Field && row_ >= 0 && row_ < rowCount_ &&
            rows_.kind(row_, root.index) == Value::Kind::Number) {
            const double n = rows_.number(row_, root.index);
            if (e.spec->blankWhenZero && n == 0)
                items.add(style, top);
            else
                items.addAmount(style, top, n);
            return;
        }
        const std::optional<Value> value = worked(b, e, e.value);
        items.add(style, top, value ? text(e, *value) : ItemText());
    }

    // A value of the band's element for this record. One that cannot be
    // worked out (a function refusing its argument) prints blank and is
    // noted with whose it was, so one record never costs the others their
    // pages.
    std::optional<Value> worked(const CompiledBand& b, const CompiledElement& e, const Expression& x)
    {
        // Value errors are caught here and nothing else: a formula that refers to itself still
        // ends the report.
        try {
            return evaluate(x, *this);
        } catch (const ValueError& error) {
            // The address tells which expression failed, so callers must pass the element's own
            // visible or value and not a copy.
            const SourceText& source = &x == &e.visible ? e.spec->visible : e.spec->value;
            model_.faults.push_back({pageNumber_, whose(b),
                                     QStringLiteral("the %1 %2 (line %3)")
                                         .arg(&x == &e.visible ? QStringLiteral("condition") : QStringLiteral("value"),
                                              source.text.simplified())
                                         .arg(source.line),
                                     error.description()});
            return std::nullopt;
        }
    }

    // The record a band prints for, as a message names it: the template's
    // record name (or the record's number), its group's value for a group
    // band, the report for the others.
    QString whose(const CompiledBand& b)
    {
        if (row_ < 0 || row_ >= rowCount_)
            return QStringLiteral("the report");
        const BandKind kind = b.spec->kind;
        // Working out the name can fail as well. The record's number, counted from 1, is then
        // used, so that noting one fault does not raise another.
        try {
            if ((kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) && b.group >= 0)
                return QStringLiteral("group %1 %2")
                    .arg(spec_.groups[size_t(b.group)].name,
                         evaluate(groupKeys_[size_t(b.group)], *this).toText().trimmed());
            if (kind != BandKind::Detail)
                return QStringLiteral("the report");
            if (!recordName_.empty())
                return evaluate(recordName_, *this).toText().trimmed();
        } catch (const ReportError&) {
            // Named by its number below.
        }
        return QStringLiteral("record %1").arg(row_ + 1);
    }

    // Null prints as nothing. A number is passed on together with its look and not as finished
    // text.
    ItemText text(const CompiledElement& e, const Value& v)
    {
        const ElementSpec& s = *e.spec;
        switch (v.kind) {
            case Value::Kind::Null:
                return {};
            case Value::Kind::Number:
                if (s.blankWhenZero && v.number == 0)
                    return {};
                return ItemText(v.number, e.look);
            case Value::Kind::Date:
                return formatDate(v.date.date(), s.dateFormat);
            default:
                return v.toText();
        }
    }

    // What an item was placed under, kept until the page count is known. page and item are indexes
    // from 0, so the printed page number is page + 1.
    struct Deferred {
        int page;
        size_t item;
        const CompiledBand* band;
        const CompiledElement* element;
        long long row;
        long long pageFirst;
        long long pageLast;
        std::vector<long long> groupStart;
        std::vector<long long> groupEnd;
    };

    db::Connection& connection_;
    const RunSettings& settings_;
    TemplateSpec spec_;
    QString fileName_;
    std::unique_ptr<SourceTables> tables_;
    QStringList columns_;
    QHash<QString, int> slots_;
    std::vector<FormulaDef> formulas_;
    std::vector<Expression> groupKeys_;
    Expression recordName_;
    std::vector<CompiledBand> bands_;
    std::vector<SortKey> sorts_;
    bool sqlOrder_ = true;

    RowStore rows_;
    long long rowCount_ = 0;
    // The record that fields are read from, or -1 for none. Code that moves it to evaluate
    // something has to leave it where the next step expects it.
    long long row_ = -1;
    std::vector<int> breaks_;
    std::vector<int> groupNumbers_;
    // Per group level, the first row of the open group and the row after its last.
    std::vector<long long> groupStart_;
    std::vector<long long> groupEnd_;
    // Keyed by the node's address, so an expression must not be rebuilt while its entry is still
    // here.
    std::unordered_map<const Node*, Cached> cache_;

    PageModel model_;
    double y_ = 0;
    // True until a band other than a fixed one is placed on the page. It stops page breaks that
    // would gain no room.
    bool bodyEmpty_ = true;
    int pageNumber_ = 0;
    int totalPages_ = 0;
    // The first and last record counted on the current page, both included, or -1 for both when
    // there is none.
    long long pageFirst_ = -1;
    long long pageLast_ = -1;
    // How many groups are open, counted from the outermost. breakPage() repeats the headers of
    // these.
    int activeLevels_ = 0;
    std::vector<Deferred> deferred_;
};

}  // namespace

PageModel fillReport(db::Connection& connection, const RunSettings& settings)
{
    // The run lives for this call alone, so the connection and settings need not last beyond it.
    return Run(connection, settings).fill();
}

}  // namespace report
