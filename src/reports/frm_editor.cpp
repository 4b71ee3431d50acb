/*
 * Builds the single text viewer window and a small dialog for picking a sort order. Toolbar clicks
 * travel as key strings through tbToolBar_ButtonClick, which turns exceptions into messages, to
 * runButton; drop-down entries travel as integer tags through tbToolBar_ButtonMenuClick. loadFile
 * records the encoding and line ends it met and saveFile applies them again, so the two share that
 * state. Signals from the edit box come back to the window to hide the Index button and to keep
 * the style buttons in step with the cursor. The sort dialog leaves its choice in the state that
 * textReportState returns.
 */
#include "reports/frm_editor.h"

#include "platform/files/safe_save.h"
#include "platform/print/text_print.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/window_host.h"
#include "reports/frm_print.h"
#include "shell/globals.h"
#include "shell/openers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace reports {

namespace {

const QString kFilter = QStringLiteral("Dialmere Reports (*.SRP);;All Files (*.*)");
const QString kWaitText = QStringLiteral("Please Wait - [Refreshing the Report.]");
// Compared with the decoded text after CR LF has been folded to LF, so it counts UTF-16 units and
// not the bytes of the file.
constexpr int kMaxLength = 8888888;

// The code page's converters; Latin-1 where the Qt in use lacks
// Windows-1252, which also gives back every byte it read.
QStringDecoder codePageDecoder()
{
    QStringDecoder d("windows-1252");
    // Qt's converters can be moved but not copied, hence the std::move in the conditional.
    return d.isValid() ? std::move(d) : QStringDecoder(QStringConverter::Latin1);
}
// Must fall back to the same code page as codePageDecoder: saveFile encodes with one and decodes
// with the other to check that nothing was lost.
QStringEncoder codePageEncoder()
{
    QStringEncoder e("windows-1252");
    return e.isValid() ? std::move(e) : QStringEncoder(QStringConverter::Latin1);
}

struct Key {
    const char* key;
    const char* tip;
};

// The twelve "Index" entries: caption (with its blanks), key, tag 1 to 12.
const std::vector<std::pair<QString, QString>>& indexEntries()
{
    // Position matters: the constructor numbers the entries from 1 in this order, so "PayCode"
    // gets tag 1 and "CategoryName" tag 12.
    static const std::vector<std::pair<QString, QString>> entries = {
        {"Paycode ", "PayCode"},
        {"Card  Number ", "Cardno"},
        {"Employee Name", "EmpName"},
        {"Department + Paycode", "DeptPayCode"},
        {"Department + Card Number", "DeptCardNo"},
        {"Department + Name", "DeptName"},
        {"Section + PayCode", "SecPayCode"},
        {"Section + Card Number", "SecCardNo"},
        {"Section + Name", "SecName"},
        {"Category + PayCode", "CategoryPayCode"},
        {"Category + Card No.", "CategoryCardNo"},
        {"Category + Name", "CategoryName"},
    };
    return entries;
}

// The QPointer turns null by itself when the dialog is deleted, which lets instance() tell a
// deleted viewer from a living one.
QPointer<FrmEditor>& theEditor()
{
    static QPointer<FrmEditor> editor;
    return editor;
}

void showError(const QString& text)
{
    // Takes off a wait cursor first, so that the message box is not shown under it; with no
    // override cursor set the call does nothing.
    QApplication::restoreOverrideCursor();
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
}

}  // namespace

TextReportState& textReportState()
{
    return shell::sessionState<TextReportState>();
}

void resetTextReportState()
{
    textReportState() = TextReportState{};
}

// The index in this list links three places: frmSorting makes its radio buttons in this order, and
// cmdOK_Click uses a button's index to fetch the order text. The "Section" captions sort on
// DivisionCode.
const std::vector<SortOption>& sortOptions()
{
    static const std::vector<SortOption> options = {
        {"Pay Code", "Paycode"},
        {"Card Number", "PresentCardNo"},
        {"Employee Name", "EmpName"},
        {"Department + Paycode", "DepartmentCode,Paycode"},
        {"Department + Card Number", "DepartmentCode,PresentCardNo"},
        {"Department + Name", "DepartmentCode,EmpName"},
        {"Section+ Paycode", "DivisionCode,Paycode"},
        {"Section + Card Number", "DivisionCode,PresentCardNo"},
        {"Section + Name", "DivisionCode,EmpName"},
        {"Catagory +Paycode", "Cat,Paycode"},
        {"Catagory + Card Number", "Cat,PresentCardNo"},
        {"Catagory + Name", "Cat,EmpName"},
    };
    return options;
}

FrmEditor::FrmEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEditor"));
    setWindowTitle(QStringLiteral("Report "));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose);

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    // The key serves as object name, caption and click argument at once, so renaming one means
    // changing the lookups through button() and the branches of runButton too. The toolbar takes
    // ownership of the widget. The returned action is what shows or hides the button, since a
    // toolbar governs an added widget's visibility through its action.
    auto addButton = [this](const QString& key, const QString& tip, QMenu* menu = nullptr) {
        auto* b = new QToolButton;
        b->setObjectName(key);
        b->setText(key);
        b->setToolTip(tip);
        if (menu) {
            b->setMenu(menu);
            // The arrow opens the menu, while the body of the button still sends its own click
            // with its key.
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        connect(b, &QToolButton::clicked, this, [this, key] { tbToolBar_ButtonClick(key); });
        buttons_.push_back(b);
        return tbToolBar->addWidget(b);
    };
    // The tag, not the key, decides what a chosen entry does; the key only serves menuEntry().
    // Tags 91 and 92 are the printing entries and must stay outside 1 to 12, which belong to
    // "Index".
    auto addEntry = [this](QMenu* menu, const QString& caption, const QString& key, int tag) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(key);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { tbToolBar_ButtonMenuClick(tag); });
        entries_.push_back(a);
    };

    addButton("Open", "Open The Existing  Report");
    addButton("Save", "Save  Report As");
    tbToolBar->addSeparator();
    auto* printMenu = new QMenu(this);
    addEntry(printMenu, "Dos Printing", "Dos", 91);
    addEntry(printMenu, "Windows Printing", "Windows", 92);
    addButton("Print", "Print   Report", printMenu);
    tbToolBar->addSeparator();
    addButton("Cut", "Cut");
    addButton("Copy", "Copy");
    addButton("Paste", "Paste");
    addButton("Find", "Find the Text");
    tbToolBar->addSeparator();
    addButton("Font", "Font");
    addButton("Color", "Change the Color");
    tbToolBar->addSeparator();
    addButton("Bold", "Bold");
    addButton("Italics", "Italics");
    addButton("Underline", "Underline");
    // button() finds only what addButton has already stored, so this loop has to follow the three
    // calls above.
    for (const char* k : {"Bold", "Italics", "Underline"})
        button(k)->setCheckable(true);
    tbToolBar->addSeparator();
    auto* indexMenu = new QMenu(this);
    int tag = 0;
    for (const auto& [caption, key] : indexEntries())
        addEntry(indexMenu, caption, key, ++tag);
    indexButton = addButton("Index", "Change Index Order", indexMenu);
    indexSeparator = tbToolBar->addSeparator();
    addButton("REMARK", "Put your remark");
    addButton("Exit", "Exit");

    Edit_Box = new QTextEdit;
    Edit_Box->setObjectName(QStringLiteral("Edit_Box"));
    QFont font(QStringLiteral("Courier New"), 9);
    // Where Courier New is missing, the hint asks for another typewriter face, so that columns
    // made with blanks still line up.
    font.setStyleHint(QFont::TypeWriter);
    Edit_Box->setFont(font);
    Edit_Box->document()->setDefaultFont(font);
    Edit_Box->setLineWrapMode(QTextEdit::NoWrap);
    Edit_Box->setAcceptRichText(true);
    QPalette palette = Edit_Box->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 255));
    Edit_Box->setPalette(palette);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel1 = new QLabel;
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusBar1->addWidget(StatusPanel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbToolBar);
    layout->addWidget(Edit_Box, 1);
    layout->addWidget(StatusBar1);

    // The whole room the screen gives it, frame included: the size of a
    // maximised window that a window manager without maximising also keeps.
    resize(ui::roomFor(this));

    // Connected last because the slots use the Index actions and the style buttons, which have to
    // exist by then.
    connect(Edit_Box, &QTextEdit::textChanged, this, &FrmEditor::Edit_Box_Change);
    connect(Edit_Box, &QTextEdit::cursorPositionChanged, this, &FrmEditor::Edit_Box_SelChange);
    connect(Edit_Box, &QTextEdit::selectionChanged, this, &FrmEditor::Edit_Box_SelChange);
}

// Makes a new viewer when there is none or when the last one was deleted. A caller should not keep
// the plain pointer beyond Exit, as the dialog deletes itself on closing.
FrmEditor* FrmEditor::instance()
{
    if (!theEditor())
        theEditor() = new FrmEditor;
    return theEditor();
}

// Returns null for an unknown key, so a caller that uses the result directly must pass a key the
// constructor added.
QToolButton* FrmEditor::button(const QString& key) const
{
    for (QToolButton* b : buttons_)
        if (b->objectName() == key)
            return b;
    return nullptr;
}

QAction* FrmEditor::menuEntry(const QString& key) const
{
    for (QAction* a : entries_)
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Everything that can throw comes before the edit box is touched: after a failure the earlier text
// and its two format flags still belong together.
void FrmEditor::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    // Reports from DOS and Windows offices hold their names in the 8-bit
    // code page; a file that is not valid UTF-8 is one of them.
    QStringDecoder utf8(QStringConverter::Utf8);
    // Strict decoding is the test for the encoding. An "é" stored as the single byte E9 and
    // followed by a plain letter is invalid UTF-8, so the whole file is decoded again with the
    // code page. Pure ASCII passes as UTF-8.
    QString text = utf8.decode(bytes);
    const bool codePage = utf8.hasError();
    if (codePage)
        text = codePageDecoder().decode(bytes);
    const bool crLf = text.contains(QLatin1String("\r\n"));
    if (crLf)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.size() > kMaxLength)
        throw std::runtime_error("The report is longer than the viewer holds.");
    // Replacing the text fires textChanged, so Edit_Box_Change hides the Index button on a load as
    // well as on typing.
    Edit_Box->setPlainText(text);
    codePage_ = codePage;
    crLf_ = crLf;
}

// Being const, it leaves codePage_ as it was even when it falls back to UTF-8: each save decides
// afresh, and once the foreign character is deleted the next save uses the code page again.
void FrmEditor::saveFile(const QString& path) const
{
    QString text = Edit_Box->toPlainText();
    // The loaded text had its CR LF pairs folded to LF, so this puts one CR before each line end
    // without doubling any.
    if (crLf_)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes;
    if (codePage_) {
        QStringEncoder encoder = codePageEncoder();
        bytes = encoder.encode(text);
        // A character typed that the code page lacks would be lost (the
        // converter puts a substitute in its place without a word): such a
        // text is kept whole in UTF-8 instead.
        if (encoder.hasError() || QString(codePageDecoder().decode(bytes)) != text)
            bytes = text.toUtf8();
    } else {
        bytes = text.toUtf8();
    }
    // A full disk or a failed write keeps the earlier file whole and says so.
    files::saveWhole(path, bytes);
}

// Exceptions stop here, because Qt does not support a slot throwing back into its event loop. A
// failed open or save thus ends in a message and the viewer stays usable.
void FrmEditor::tbToolBar_ButtonClick(const QString& key)
{
    try {
        runButton(key);
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
    }
}

void FrmEditor::runButton(const QString& key)
{
    if (key == "Open") {
        const auto file = ui::openFileName(this, QStringLiteral("Open"), kFilter);
        if (!file)
            return;
        textReportState().gbTextReportOpen = false;
        loadFile(*file);
        // Set only after loadFile has returned, so a failed load leaves the earlier name in the
        // status bar.
        StatusPanel1->setText(QStringLiteral("Carrowby Payroll Reports - [") + file->trimmed().toUpper() +
                              QStringLiteral(" ]"));
    } else if (key == "Save") {
        const auto file = ui::saveFileName(this, QStringLiteral("Save As"), kFilter);
        if (!file)
            return;
        saveFile(*file);
    } else if (key == "Font") {
        const QTextCharFormat current = Edit_Box->currentCharFormat();
        const auto font = ui::chooseFont(this, QStringLiteral("Font"), current.font());
        if (!font) {
            showError(QStringLiteral("No font was chosen."));
            return;
        }
        QTextCharFormat f;
        f.setFont(*font);
        // Merging applies to the selection, or to the text typed next when nothing is selected.
        Edit_Box->mergeCurrentCharFormat(f);
    } else if (key == "Color") {
        const auto colour = ui::chooseColour(this, Edit_Box->currentCharFormat().foreground().color());
        if (!colour)
            return;
        QTextCharFormat f;
        f.setForeground(*colour);
        Edit_Box->mergeCurrentCharFormat(f);
    } else if (key == "Find") {
        const auto text = ui::inputText(this, QStringLiteral("Enter the Text to find. "), QStringLiteral("Find"));
        if (!text || text->isEmpty())
            return;
        // The search starts at the cursor and does not wrap. A hit is selected with the cursor at
        // its end, so repeating the search goes on: in "ab ab" the first search for "ab" from the
        // start selects 0 to 2, the next one starts at 2 and finds the word at 3. Without a hit
        // the cursor stays.
        const QTextCursor found = Edit_Box->document()->find(*text, Edit_Box->textCursor().position());
        if (!found.isNull())
            Edit_Box->setTextCursor(found);
    } else if (key == "Cut") {
        Edit_Box->cut();
    } else if (key == "Copy") {
        Edit_Box->copy();
    } else if (key == "Paste") {
        Edit_Box->paste();
    } else if (key == "Bold" || key == "Italics" || key == "Underline") {
        toggleStyle(key);
    } else if (key == "REMARK") {
        showError(shell::notBuiltText(QStringLiteral("Put your remark")));
    } else if (key == "Exit") {
        // The export windows narrow their next run by the last selection;
        // leaving the viewer ends it.
        shell::g().gvarSelectionWhere = db::Fragment{};
        // The order counts: accept() hides the dialog with an accepted result, whereas close() on
        // a visible dialog would reject it. close() then brings the deletion asked for by
        // WA_DeleteOnClose.
        accept();
        close();
    }
}

// The format at the cursor decides for the whole selection, so a mixed selection becomes uniform.
// Any weight above Normal counts as bold and goes back to Normal. Only the one property is set in
// the merged format, which leaves font and colour alone.
void FrmEditor::toggleStyle(const QString& key)
{
    const QTextCharFormat current = Edit_Box->currentCharFormat();
    QTextCharFormat f;
    if (key == "Bold")
        f.setFontWeight(current.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    else if (key == "Italics")
        f.setFontItalic(!current.fontItalic());
    else
        f.setFontUnderline(!current.fontUnderline());
    Edit_Box->mergeCurrentCharFormat(f);
    // Called by hand because a change of format need not move the cursor or the selection, and the
    // clicked button has already flipped its own check mark.
    Edit_Box_SelChange();
}

// setChecked does not emit clicked, so updating the buttons here cannot run toggleStyle again.
void FrmEditor::Edit_Box_SelChange()
{
    const QTextCharFormat current = Edit_Box->currentCharFormat();
    button("Bold")->setChecked(current.fontWeight() > QFont::Normal);
    button("Italics")->setChecked(current.fontItalic());
    button("Underline")->setChecked(current.fontUnderline());
}

void FrmEditor::tbToolBar_ButtonMenuClick(int tag)
{
    StatusPanel1->setText(kWaitText);
    try {
        if (tag == 91) {
            // Both printing roads receive plain text, so fonts, colours and bold set in the viewer
            // do not reach them.
            DosPrinting(this, Edit_Box->toPlainText());
        } else if (tag == 92) {
            ui::showModal(new FrmPrint(Edit_Box->toPlainText(), this));
        } else if (tag >= 1 && tag <= 12) {
            // Nothing writes a shown report again in another order.
            showError(shell::notBuiltText(QStringLiteral("Sorting a shown report")));
        }
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

// textChanged also fires for formatting, so making a word bold hides Index and its separator too.
// Nothing in this class shows them again; a newly made viewer starts with them visible.
void FrmEditor::Edit_Box_Change()
{
    indexButton->setVisible(false);
    indexSeparator->setVisible(false);
}

frmSorting::frmSorting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSorting"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(QStringLiteral("Select Sorting Option"));
    auto* options = new QVBoxLayout(frame);
    int i = 0;
    for (const SortOption& o : sortOptions()) {
        auto* option = new QRadioButton(o.caption);
        option->setObjectName(QStringLiteral("optSort%1").arg(i++));
        options->addWidget(option);
        optSort.push_back(option);
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmSorting::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSorting::cmdClose_Click);
    // Integer division drops the fractions: the window goes to x 406, y 100 with a width of 178
    // and a height of 366.
    setGeometry(6100 / 15, 1500 / 15, 2670 / 15, 5500 / 15);
    // Radio buttons in one frame exclude each other, so with the first one checked here
    // cmdOK_Click finds exactly one choice. front() needs sortOptions() not to be empty.
    optSort.front()->setChecked(true);
}

void frmSorting::cmdOK_Click()
{
    for (size_t i = 0; i < optSort.size(); ++i)
        if (optSort[i]->isChecked())
            textReportState().gstrSortOrder = sortOptions()[i].order;
    hide();
}

// Leaves the stored sort order as it was. Both buttons only hide the dialog, so its maker still
// has to delete it.
void frmSorting::cmdClose_Click()
{
    hide();
}

void openEditor()
{
    // Reuses a viewer that still exists, together with the text it holds.
    FrmEditor* editor = FrmEditor::instance();
    ui::showModal(editor);
}

}  // namespace reports
