#include "masters/code_masters.h"

#include <stdexcept>

namespace masters {

const CodeField* CodeMasterDef::field(const QString& control) const
{
    for (const CodeField& f : fields)
        if (f.control == control)
            return &f;
    return nullptr;
}

namespace {

using ui::Icon;

CodeField text(const char* column, const char* control, const char* label, int size, KeyFilter filter = KeyFilter::None)
{
    return CodeField{column, control, label, size, FieldKind::Text, filter, false};
}

CodeField tick(const char* column, const char* control, const char* label, bool offIsNull)
{
    return CodeField{column, control, label, 1, FieldKind::Tick, KeyFilter::None, offIsNull};
}

CodeCheck empty(const char* control, const char* message, Icon icon, bool titled, const char* focus)
{
    return CodeCheck{CheckKind::Empty, control, message, icon, titled, focus, {}};
}

CodeCheck duplicate(const char* control, const char* message)
{
    return CodeCheck{CheckKind::Duplicate, control, message, Icon::Exclamation, true, control, {}};
}

std::vector<CodeMasterDef> build()
{
    std::vector<CodeMasterDef> defs;
    // clang-format off
    defs.push_back({"frmCompany", "tblCompany", "Company Master", "Company Master",
        {text("COMPANYCODE", "txtCompanyCode", "Company &Code ", 3, KeyFilter::CodeKey),
         text("COMPANYNAME", "txtCompanyName", "Company &Name", 50),
         text("COMPANYADDRESS", "txtCompanyAddress", "Company &Address", 150),
         text("SHORTNAME", "txtCompanyShortnameofCompany", "&Short Name", 10, KeyFilter::CodeKey),
         text("PANNUM", "txtPan", "Company PAN No.", 25),
         text("TANNUMBER", "txtTan", "Company TAN No.", 25),
         text("LCNO", "txtLc", "Company LC No.", 25),
         text("PFNO", "txtPf", "Company PF No.", 12),
         text("ESINO", "TxtEsi", "Company ESI No.", 25),
         text("ESILocalOffice", "txtESILocalOffice", "ESI Local Office", 30),
         tick("DefaultCompany", "ChkDefault", " Default", false)},
        true,
        {empty("txtCompanyCode", "Company code should not be empty. ", Icon::Information, true, "txtCompanyCode"),
         empty("txtCompanyName", "Company name should not be empty. ", Icon::Information, true, "txtCompanyName"),
         duplicate("txtCompanyCode", "Company code already exists.")},
        "company_master.htm"});
    defs.push_back({"frmDepartment", "tblDepartment", "Department Master", "Department Master",
        {text("DEPARTMENTCODE", "TxtDepartmentCode", "Department &Code ", 3, KeyFilter::CodeKey),
         text("DEPARTMENTNAME", "txtdepartmentDepartmentName", "Department &Name ", 45),
         text("DEPARTMENTHEAD", "txtDepartmentDepartmentHOD", "&HOD", 35),
         text("EMAIL_ID", "txtemail", "Email ID", 35),
         tick("SendMail", "ChkMail", "Send Mail", true)},
        true,
        {empty("TxtDepartmentCode", "Department Code should not be Empty.", Icon::Information, false, "TxtDepartmentCode"),
         duplicate("TxtDepartmentCode", "Department Code already exists."),
         empty("txtdepartmentDepartmentName", "Department Name should not be Empty.", Icon::Exclamation, true, "txtdepartmentDepartmentName"),
         CodeCheck{CheckKind::TickNeedsText, "txtemail", "Please Enter E-mail Id....", Icon::Information, false, "txtemail", "ChkMail"}},
        "department_master.htm"});
    defs.push_back({"frmDivision", "tblDivision", "", "Section Master",
        {text("DivisionCode", "txtDivisionCode", "Section &Code ", 3, KeyFilter::UpperCase),
         text("DivisionNAME", "txtDivisionName", "Section &Name ", 35)},
        false,
        {empty("txtDivisionCode", "Section code should be filled.", Icon::Information, false, "txtDivisionCode"),
         duplicate("txtDivisionCode", "Section code already exists."),
         empty("txtDivisionName", "Section name should not be Empty.", Icon::Information, true, "txtDivisionCode")},
        "section_master.htm"});
    defs.push_back({"frmGrade", "tblGrade", "Grade Master", "Grade Master",
        {text("GradeCode", "txtGradeCode", "Grade &Code ", 3, KeyFilter::UpperCase),
         text("GradeNAME", "txtGradeName", "Grade &Name ", 35)},
        false,
        {empty("txtGradeCode", "Grade code should be filled in.", Icon::Information, false, "txtGradeCode"),
         duplicate("txtGradeCode", "Grade code already exists."),
         empty("txtGradeName", "Grade name should not be Empty.", Icon::Information, true, "txtGradeCode")},
        "Grade_Master.htm"});
    defs.push_back({"frmCategory", "tblCatagory", "Category Master", "Category Master",
        {text("CAT", "txtCategoryCode", "Category &Code ", 3, KeyFilter::UpperCase),
         text("CATAGORYNAME", "txtCategoryName", "Category &Name ", 35)},
        false,
        {empty("txtCategoryCode", "Category code should be filled in.", Icon::Information, false, "txtCategoryCode"),
         duplicate("txtCategoryCode", "Catagory code already exists."),
         empty("txtCategoryName", "Category name should not be Empty.", Icon::Information, true, "txtCategoryCode")},
        "category_master.htm"});
    defs.push_back({"frmBankInformation", "tblBankInformation", " ", "        Bank Master        ",
        {text("BankCode", "txtBankCode", "Bank &Code ", 3),
         text("BankName", "txtBankName", "Bank &Name", 50),
         text("BankAddress", "txtBankAddress", "Bank Branch Name", 150),
         text("SORTNAME", "txtShortnameofBank", "&Short Name Of Bank", 10),
         text("BranchCode", "txtBranchCode", "Bank IFSC Code", 25)},
        true,
        {empty("txtBankCode", "Bank code should not be empty. ", Icon::Information, true, "txtBankCode"),
         empty("txtBankName", "Bank name should not be empty. ", Icon::Information, true, "txtBankName"),
         duplicate("txtBankCode", "Bank code already exists.")},
        "company_master.htm"});
    defs.push_back({"frmPieceMaster", "tblPiece", "Piece Master", "Piece Type Master",
        {text("Pcode", "txtPieceCode", "Piece Type Code", 3, KeyFilter::UpperCase),
         text("PName", "txtPieceName", "Description", 35),
         CodeField{"Prate", "mskPrate", "Rate", 6, FieldKind::Rate, KeyFilter::None, false}},
        false,
        {empty("txtPieceCode", "Piece code should be filled in.", Icon::Information, false, "txtPieceCode"),
         duplicate("txtPieceCode", "Piece code already exists."),
         empty("txtPieceName", "Piece Description should not be Empty.", Icon::Information, true, "txtPieceName")},
        ""});
    // clang-format on
    return defs;
}

QString keyOf(const CodeMasterDef& def, const QString& code)
{
    return def.trimKey ? code.trimmed() : code;
}

QVariant columnValue(const CodeField& f, const CodeEntry& entry)
{
    const QString v = entry.value(f.control);
    switch (f.kind) {
        case FieldKind::Tick:
            if (v == "Y")
                return QString("Y");
            return f.tickOffIsNull ? QVariant() : QVariant(QString("N"));
        case FieldKind::Rate:
            return rateValue(v);
        case FieldKind::Text:
            break;
    }
    return v;
}

}  // namespace

const std::vector<CodeMasterDef>& codeMasters()
{
    static const std::vector<CodeMasterDef> defs = build();
    return defs;
}

const CodeMasterDef& codeMaster(const QString& windowName)
{
    for (const CodeMasterDef& d : codeMasters())
        if (d.windowName.compare(windowName, Qt::CaseInsensitive) == 0)
            return d;
    throw std::invalid_argument("no code master " + windowName.toStdString());
}

QString rateText(double rate)
{
    return QString("%1").arg(rate, 6, 'f', 2, QLatin1Char('0'));
}

double rateValue(const QString& text)
{
    QString t = text;
    t.replace(' ', '0');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<CodeRefusal> validateCodeMaster(db::Connection& c, const CodeMasterDef& def, const CodeEntry& entry,
                                              bool checkDuplicate)
{
    for (const CodeCheck& check : def.checks) {
        bool fails = false;
        switch (check.kind) {
            case CheckKind::Empty:
                fails = entry.value(check.control).trimmed().isEmpty();
                break;
            case CheckKind::TickNeedsText:
                fails = entry.value(check.tick) == "Y" && entry.value(check.control).trimmed().isEmpty();
                break;
            case CheckKind::Duplicate:
                if (checkDuplicate)
                    fails = c.exists(
                        "SELECT " + def.code().column + " FROM " + def.table + " WHERE " + def.code().column + " = ?",
                        {keyOf(def, entry.value(check.control))});
                break;
        }
        if (fails)
            return CodeRefusal{check.text, check.icon, check.titled ? ui::kPayrollTitle : QString(), check.focus};
    }
    return std::nullopt;
}

void saveCodeMaster(db::Connection& c, const CodeMasterDef& def, const CodeEntry& entry, bool isNew, const QString& key)
{
    QStringList columns;
    db::Params values;
    for (const CodeField& f : def.fields) {
        if (!isNew && &f == &def.code())
            continue;
        columns << f.column;
        values << columnValue(f, entry);
    }
    if (isNew) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        c.execute("INSERT INTO " + def.table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                  values);
        return;
    }
    QStringList sets;
    for (const QString& col : columns)
        sets << col + " = ?";
    values << keyOf(def, key);
    if (c.execute("UPDATE " + def.table + " SET " + sets.join(", ") + " WHERE " + def.code().column + " = ?", values) !=
        1)
        throw db::Error("The record " + keyOf(def, key) + " no longer exists.");
}

std::optional<CodeEntry> loadCodeMaster(db::Connection& c, const CodeMasterDef& def, const QString& key)
{
    QStringList columns;
    for (const CodeField& f : def.fields)
        columns << f.column;
    const auto row =
        c.queryRow("SELECT " + columns.join(", ") + " FROM " + def.table + " WHERE " + def.code().column + " = ?",
                   {keyOf(def, key)});
    if (!row)
        return std::nullopt;
    CodeEntry e;
    for (const CodeField& f : def.fields) {
        switch (f.kind) {
            case FieldKind::Text:
                e[f.control] = row->text(f.column).trimmed();
                break;
            case FieldKind::Tick:
                e[f.control] = row->text(f.column).trimmed() == "Y" ? "Y" : "";
                break;
            case FieldKind::Rate:
                e[f.control] = rateText(row->number(f.column));
                break;
        }
    }
    return e;
}

}  // namespace masters
