/*
 * Describes each small code table as data (its boxes, its ordered checks with their messages, its
 * help page) and runs one set of routines over those descriptions. The list is built once; a
 * caller picks a definition by window name and passes it on to load, validate and save a row. The
 * first field of a binding is taken as the code, so loading, updating and the duplicate test all
 * go by that column. Saving runs no checks itself, so validation has to come first.
 */
#include "masters/code_masters.h"

#include <stdexcept>

namespace masters {

namespace {

using ui::Icon;

using ui::Typing;

// A text box: the column's length and, where the box takes less, its typing
// limit; the label beside it.
ui::Field text(const char* column, const char* control, const char* label, int length, int typing = 0,
               Typing rule = Typing::Any)
{
    // With typing left at 0 no narrower limit is given. ESI Local Office passes 150 and 30: the
    // column takes 150 characters, the box 30.
    ui::Field f = ui::text(column, control, length, typing, rule);
    f.caption = label;
    return f;
}

// The code box, with a column length of three. Each definition lists it first, because
// CodeMasterDef::code() takes the front field as the key.
ui::Field code(const char* column, const char* control, const char* label, Typing rule)
{
    return text(column, control, label, 3, 0, rule);
}

// An unticked box stores NULL (`offIsNull`) or "N".
ui::Field tick(const char* column, const char* control, const char* label, bool offIsNull)
{
    // The off value differs by column: DefaultCompany stores "N", SendMail stores NULL. A
    // condition such as SendMail = 'N' would therefore miss the rows unticked here.
    ui::Field f = ui::tick(column, control, offIsNull ? QVariant() : QVariant(QStringLiteral("N")));
    f.caption = label;
    return f;
}

// The focus is passed apart from the control, since the box that gets the focus need not be the
// box tested.
CodeCheck empty(const char* control, const char* message, Icon icon, bool titled, const char* focus)
{
    return CodeCheck{CheckKind::Empty, control, message, icon, titled, focus, {}};
}

// The last member, the tick box, stays empty: only TickNeedsText reads it.
CodeCheck duplicate(const char* control, const char* message)
{
    return CodeCheck{CheckKind::Duplicate, control, message, Icon::Exclamation, true, control, {}};
}

// The braces fill CodeMasterDef by position (window name, title, heading, binding, checks, help
// topic), so a member added in the middle of the struct shifts the values after it. The order of
// the checks decides which message the user meets first.
std::vector<CodeMasterDef> build()
{
    std::vector<CodeMasterDef> defs;
    // clang-format off
    defs.push_back({"frmCompany", "Company Master", "Company Master", ui::Binding("tblCompany",
        {code("COMPANYCODE", "txtCompanyCode", "Company &Code ", Typing::CodeKey),
         text("COMPANYNAME", "txtCompanyName", "Company &Name", 50),
         text("COMPANYADDRESS", "txtCompanyAddress", "Company &Address", 150),
         text("SHORTNAME", "txtCompanyShortnameofCompany", "&Short Name", 10, 0, Typing::CodeKey),
         text("PANNUM", "txtPan", "Company PAN No.", 25),
         text("TANNUMBER", "txtTan", "Company TAN No.", 25),
         text("LCNO", "txtLc", "Company LC No.", 25),
         text("PFNO", "txtPf", "Company PF No.", 18),
         text("ESINO", "TxtEsi", "Company ESI No.", 25),
         text("ESILocalOffice", "txtESILocalOffice", "ESI Local Office", 150, 30),
         tick("DefaultCompany", "ChkDefault", " Default", false)}),
        {empty("txtCompanyCode", "Company code should not be empty. ", Icon::Information, true, "txtCompanyCode"),
         empty("txtCompanyName", "Company name should not be empty. ", Icon::Information, true, "txtCompanyName"),
         duplicate("txtCompanyCode", "Company code already exists.")},
        "company_master.htm"});
    // The duplicate test stands before the name test, so a taken code with an empty name reports
    // the code first. The company master has these two the other way round.
    defs.push_back({"frmDepartment", "Department Master", "Department Master", ui::Binding("tblDepartment",
        {code("DEPARTMENTCODE", "TxtDepartmentCode", "Department &Code ", Typing::CodeKey),
         text("DEPARTMENTNAME", "txtdepartmentDepartmentName", "Department &Name ", 45),
         text("DEPARTMENTHEAD", "txtDepartmentDepartmentHOD", "&HOD", 35),
         text("EMAIL_ID", "txtemail", "Email ID", 35),
         tick("SendMail", "ChkMail", "Send Mail", true)}),
        {empty("TxtDepartmentCode", "Department Code should not be Empty.", Icon::Information, false, "TxtDepartmentCode"),
         duplicate("TxtDepartmentCode", "Department Code already exists."),
         empty("txtdepartmentDepartmentName", "Department Name should not be Empty.", Icon::Exclamation, true, "txtdepartmentDepartmentName"),
         CodeCheck{CheckKind::TickNeedsText, "txtemail", "Please Enter E-mail Id....", Icon::Information, false, "txtemail", "ChkMail"}},
        "department_master.htm"});
    // The user reads "section" where the window, table and columns say "division", so codeMaster()
    // has to be asked for "frmDivision".
    defs.push_back({"frmDivision", "", "Section Master", ui::Binding("tblDivision",
        {code("DivisionCode", "txtDivisionCode", "Section &Code ", Typing::UpperCase),
         text("DivisionNAME", "txtDivisionName", "Section &Name ", 35)}),
        {empty("txtDivisionCode", "Section code should be filled.", Icon::Information, false, "txtDivisionCode"),
         duplicate("txtDivisionCode", "Section code already exists."),
         empty("txtDivisionName", "Section name should not be Empty.", Icon::Information, true, "txtDivisionCode")},
        "section_master.htm"});
    defs.push_back({"frmGrade", "Grade Master", "Grade Master", ui::Binding("tblGrade",
        {code("GradeCode", "txtGradeCode", "Grade &Code ", Typing::UpperCase),
         text("GradeNAME", "txtGradeName", "Grade &Name ", 35)}),
        {empty("txtGradeCode", "Grade code should be filled in.", Icon::Information, false, "txtGradeCode"),
         duplicate("txtGradeCode", "Grade code already exists."),
         empty("txtGradeName", "Grade name should not be Empty.", Icon::Information, true, "txtGradeCode")},
        "Grade_Master.htm"});
    // Table and column names go into the SQL as they are written here, so they must match the
    // names in the database.
    defs.push_back({"frmCategory", "Category Master", "Category Master", ui::Binding("tblCatagory",
        {code("CAT", "txtCategoryCode", "Category &Code ", Typing::UpperCase),
         text("CATAGORYNAME", "txtCategoryName", "Category &Name ", 35)}),
        {empty("txtCategoryCode", "Category code should be filled in.", Icon::Information, false, "txtCategoryCode"),
         duplicate("txtCategoryCode", "Catagory code already exists."),
         empty("txtCategoryName", "Category name should not be Empty.", Icon::Information, true, "txtCategoryCode")},
        "category_master.htm"});
    // The only code box with Typing::Any; the other masters use CodeKey or UpperCase.
    defs.push_back({"frmBankInformation", " ", "        Bank Master        ", ui::Binding("tblBankInformation",
        {code("BankCode", "txtBankCode", "Bank &Code ", Typing::Any),
         text("BankName", "txtBankName", "Bank &Name", 50),
         text("BankAddress", "txtBankAddress", "Bank Branch Name", 150),
         text("SORTNAME", "txtShortnameofBank", "&Short Name Of Bank", 10),
         text("BranchCode", "txtBranchCode", "Bank IFSC Code", 25)}),
        {empty("txtBankCode", "Bank code should not be empty. ", Icon::Information, true, "txtBankCode"),
         empty("txtBankName", "Bank name should not be empty. ", Icon::Information, true, "txtBankName"),
         duplicate("txtBankCode", "Bank code already exists.")},
        "company_master.htm"});
    // The rate is the only numeric box, with three digits before the point and two after it.
    defs.push_back({"frmPieceMaster", "Piece Master", "Piece Type Master", ui::Binding("tblPiece",
        {code("Pcode", "txtPieceCode", "Piece Type Code", Typing::UpperCase),
         text("PName", "txtPieceName", "Description", 35),
         ui::number("Prate", "mskPrate", {3, 2}, "Rate")}),
        {empty("txtPieceCode", "Piece code should be filled in.", Icon::Information, false, "txtPieceCode"),
         duplicate("txtPieceCode", "Piece code already exists."),
         empty("txtPieceName", "Piece Description should not be Empty.", Icon::Information, true, "txtPieceName")},
        ""});
    // clang-format on
    return defs;
}

}  // namespace

const std::vector<CodeMasterDef>& codeMasters()
{
    // Built on the first call and never changed afterwards, so references to a definition stay
    // valid while the program runs.
    static const std::vector<CodeMasterDef> defs = build();
    return defs;
}

// Case does not matter: "FRMGRADE" finds "frmGrade". An unknown name throws std::invalid_argument,
// which a handler for db::Error alone does not catch.
const CodeMasterDef& codeMaster(const QString& windowName)
{
    for (const CodeMasterDef& d : codeMasters())
        if (d.windowName.compare(windowName, Qt::CaseInsensitive) == 0)
            return d;
    throw std::invalid_argument("no code master " + windowName.toStdString());
}

std::optional<CodeRefusal> validateCodeMaster(db::Connection& c, const CodeMasterDef& def, const CodeEntry& entry,
                                              bool checkDuplicate)
{
    // The first failing check ends the loop, so the user gets one message at a time and the
    // database is asked only when a duplicate check is reached.
    for (const CodeCheck& check : def.checks) {
        bool fails = false;
        switch (check.kind) {
            case CheckKind::Empty:
                // A box holding only blanks counts as empty.
                fails = entry.value(check.control).trimmed().isEmpty();
                break;
            case CheckKind::TickNeedsText:
                // Text without the tick passes; only a tick without text is refused.
                fails = entry.value(check.tick) == "Y" && entry.value(check.control).trimmed().isEmpty();
                break;
            // Without checkDuplicate this passes unasked: a row being modified would otherwise
            // find its own code and be refused.
            case CheckKind::Duplicate:
                // Codes compare without blanks on either side, as they are stored.
                if (checkDuplicate)
                    fails = c.exists(
                        "SELECT " + def.code().column + " FROM " + def.table() + " WHERE " + def.code().column + " = ?",
                        {entry.value(check.control).trimmed()});
                break;
        }
        if (fails)
            return CodeRefusal{check.text, check.icon, check.titled ? ui::kPayrollTitle : QString(), check.focus};
    }
    return std::nullopt;
}

// The key is not used for a new row. An update must touch exactly one row; 0 means the row has
// gone since it was loaded, and the error keeps the caller from taking that for a successful save.
void saveCodeMaster(db::Connection& c, const CodeMasterDef& def, const CodeEntry& entry, bool isNew, const QString& key)
{
    if (isNew) {
        def.binding.insert(c, entry);
        return;
    }
    // The code box is shut while modifying: the key stays as it is.
    if (def.binding.update(c, entry, def.code().column + " = ?", {key.trimmed()}, {}, {def.code().column}) != 1)
        throw db::Error("The record " + key.trimmed() + " no longer exists.");
}

std::optional<CodeEntry> loadCodeMaster(db::Connection& c, const CodeMasterDef& def, const QString& key)
{
    // The key is trimmed as in the duplicate test and the update, so all three look for the same
    // code.
    const auto row = def.binding.load(c, def.code().column + " = ?", {key.trimmed()});
    if (!row)
        return std::nullopt;
    // Turns the stored values into box contents by control name, the form that validating and
    // saving take.
    return def.binding.shown(*row);
}

}  // namespace masters
