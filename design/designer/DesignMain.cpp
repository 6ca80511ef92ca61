/*
 * Edits report designs: a statement in three parts, the columns it yields, and a condition window
 * laid out in a separate design window. The composer on that window's stage holds the design
 * between the pages; CompileSQL and ListViewToParamSQL write the editors into it, and
 * ParamSQLtoSQL fills the editors from it. Loading runs from SearchStore or a file through the
 * stage to the editors, and saving takes what the stage writes out. m_openSearchId names the
 * report a save goes to, independent of the row selected in the list. The design window is made on
 * first use by designWin(), which the other methods go through.
 */
#include "design/designer/DesignMain.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "design/designer/DesignStage.h"
#include "design/designer/PropertyPanel.h"
#include "design/designer/SearchStore.h"
#include "design/designer/TFdm_DesignWin.h"
#include "design/designer/TFdm_SetFieldName.h"
#include "design/designer/TFdm_SetFindCaption.h"
#include "design/designer/TFdm_SetProPerty.h"
#include "design/designer/TFdm_SetTableName.h"
#include "design/vcl/WQDesignDocument.h"
#include "design/vcl/WQImage.h"
#include "design/vcl/WQParamSQL.h"
#include "design/vcl/WQReadOnlyQuery.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/GuardedCall.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/OutputDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSqlField>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Constructed during static initialisation. The factory returns a window without a parent, made
// with new, as myShowWin needs it because it arranges the deletion itself.
const WindowClassRegistration registration(
    QStringLiteral("TFDM_DesignMain"), [] { return new TFDM_DesignMain; }, QStringLiteral("报表查询设计"));

// The mark in the 显示 and 有合计 cells. The cells are compared with it exactly, and other text counts
// as no.
const QString yes = QStringLiteral("是");
const QString designFilter = QStringLiteral("报表设计 (*.xml)");

// The order must match the header labels set in buildFieldPage, because the values are used as
// column numbers of ListView1.
enum FieldColumn { ColName, ColCaption, ColType, ColShow, ColSum, ColFormat };

// Turns a column's type into the word shown in the grid. The word is also data: ListViewToParamSQL
// puts it into the design, and the sum box compares it with "数值". A number that the driver reports
// as a string therefore becomes "字符" and cannot be summed.
QString typeWord(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return QStringLiteral("字符");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("数值");
    case QMetaType::Bool:
        return QStringLiteral("Boolean");
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return QStringLiteral("日期时间");
    default:
        return QStringLiteral("其它");
    }
}

// Splitting an empty string would give a list with one empty line, so empty text is turned into an
// empty list first.
QStringList linesOf(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The false stops Qt from opening the connection here if it is closed; the handle is returned in
// whatever state it is.
QSqlDatabase designDatabase()
{
    return QSqlDatabase::database(Session::fixedConnectionName, false);
}

} // namespace

TFDM_DesignMain::TFDM_DesignMain(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDM_DesignMain"));
    setWindowTitle(QStringLiteral("报表查询设计"));

    q_search = new SqlDataSet(this);
    q_search->setObjectName(QStringLiteral("q_search"));
    q_search->setConnectionName(Session::fixedConnectionName);
    q_search->setSql(QStringLiteral("select search_id, search_name from zu_search order by search_id"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(toolbar);
    // The handlers throw AppError, and an exception must not travel through Qt's signal delivery,
    // so each click runs its handler inside guard.
    const auto toolButton = [this, toolbar](const char *name, const QString &text, void (TFDM_DesignMain::*handler)()) {
        auto *button = new QPushButton(text, toolbar);
        button->setObjectName(QString::fromLatin1(name));
        toolbar->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, handler] { guard([this, handler] { (this->*handler)(); }); });
        return button;
    };
    m_save = toolButton("btSave", QStringLiteral("保存"), &TFDM_DesignMain::btSaveClick);
    toolButton("btImport", QStringLiteral("导入"), &TFDM_DesignMain::btImportClick);
    toolButton("btExport", QStringLiteral("导出"), &TFDM_DesignMain::btExportClick);
    auto *exit = new QPushButton(QStringLiteral("退出"), toolbar);
    exit->setObjectName(QStringLiteral("btExit"));
    toolbar->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    m_design = toolButton("btDesign", QStringLiteral("设计"), &TFDM_DesignMain::btDesignClick);
    // Both stay off until pageChanged sees the layout page, which first brings the field grid into
    // the composer.
    m_save->setEnabled(false);
    m_design->setEnabled(false);

    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    DBGridEh1 = new DataGrid(left);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn(QStringLiteral("search_id"), QStringLiteral("编码"), 50);
    DBGridEh1->addColumn(QStringLiteral("search_name"), QStringLiteral("报表名称"), 160);
    DBGridEh1->setDataSet(q_search);
    leftLayout->addWidget(DBGridEh1, 1);
    auto *listButtons = new QHBoxLayout;
    const auto listButton = [&](const char *name, const char *text) {
        auto *button = new QPushButton(QString::fromLatin1(text), left);
        button->setObjectName(QString::fromLatin1(name));
        listButtons->addWidget(button);
        return button;
    };
    connect(listButton("btAdd", "Add"), &QPushButton::clicked, this, [this] { guard([this] { btAddClick(); }); });
    listButton("btDel", "Del")->setEnabled(false);
    connect(listButton("btEdit", "Edit"), &QPushButton::clicked, this, [this] { guard([this] { btEditClick(); }); });
    leftLayout->addLayout(listButtons);
    // Only a double click loads a report. Moving through the list leaves the open design and
    // m_openSearchId alone.
    connect(DBGridEh1, &DataGrid::rowDoubleClicked, this, [this] { guard([this] { Databaseloadstream(); }); });

    m_pages = new QTabWidget(splitter);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto *sqlPage = new QWidget;
    buildSqlPage(sqlPage);
    m_pages->addTab(sqlPage, QStringLiteral("SQL定义"));
    auto *fieldPage = new QWidget;
    buildFieldPage(fieldPage);
    m_pages->addTab(fieldPage, QStringLiteral("显示字段"));
    auto *layoutPage = new QWidget;
    layoutPage->setObjectName(QStringLiteral("LayoutPage"));
    buildLayoutPage(layoutPage);
    m_pages->addTab(layoutPage, QStringLiteral("界面设计"));
    splitter->setStretchFactor(1, 1);
    // Connected after the tabs are added, because the first addTab already emits currentChanged.
    // Handled then, it would build the design window before the inspector's host could be found.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { guard([this, index] { pageChanged(index); }); });

    resize(1000, 640);
    // Guarded as well, so that a failing list query does not throw out of the constructor.
    guard([this] { q_search->open(); });
}

// The design window was created without a parent, so Qt does not delete it along with this dialog.
// If it was never needed the pointer is null and the delete does nothing.
TFDM_DesignMain::~TFDM_DesignMain()
{
    delete m_designWin;
}

bool TFDM_DesignMain::guard(const std::function<void()> &body)
{
    return guardedCall(this, body);
}

// Takes over the window's lifetime, so the object must come from new. Modal, it blocks until the
// dialog closes, deletes itself and returns the result, and the caller must not touch the pointer
// afterwards. Otherwise it returns 0 at once and Qt deletes the window when it is closed.
int TFDM_DesignMain::myShowWin(bool IsModal, const QString &)
{
    m_modal = IsModal;
    if (IsModal) {
        hide();
        const int result = exec();
        delete this;
        return result;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    showMaximized();
    return 0;
}

void TFDM_DesignMain::buildSqlPage(QWidget *page)
{
    auto *grid = new QVBoxLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("DECLARE"), page));
    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("参数名 类型, …（语句中写作 :参数名）"));
    grid->addWidget(Edit1);
    RichEdit1 = new QTextEdit(page);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // Text pasted from elsewhere arrives without its formatting.
    RichEdit1->setAcceptRichText(false);
    grid->addWidget(RichEdit1, 2);
    grid->addWidget(new QLabel(QStringLiteral(" FROM"), page));
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    grid->addWidget(Memo1, 1);
    grid->addWidget(new QLabel(QStringLiteral(" WHERE"), page));
    Memo2 = new QPlainTextEdit(page);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    grid->addWidget(Memo2, 1);
    auto *analyse = new QPushButton(QStringLiteral("SQL分析"), page);
    analyse->setObjectName(QStringLiteral("btAnalyse"));
    grid->addWidget(analyse);
    // Typed SQL reaches the composer through this button; changing the page does not carry it
    // over.
    connect(analyse, &QPushButton::clicked, this, [this] { guard([this] { CompileSQL(); }); });
}

void TFDM_DesignMain::buildFieldPage(QWidget *page)
{
    auto *row = new QHBoxLayout(page);
    ListView1 = new QTreeWidget(page);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("字段名"), QStringLiteral("显示名"), QStringLiteral("数据类型"),
                                QStringLiteral("显示"), QStringLiteral("有合计"), QStringLiteral("显示格式")});
    row->addWidget(ListView1, 2);
    auto *editors = new QGridLayout;
    // Adds one labelled line to the grid. The field name and type are read-only because they come
    // from the statement, while caption and format can be edited.
    const auto edit = [&](const char *name, const QString &label, int line, bool readOnly) {
        editors->addWidget(new QLabel(label, page), line, 0);
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        editors->addWidget(e, line, 1);
        return e;
    };
    m_fieldName = edit("edFieldName", QStringLiteral("字段名称："), 0, true);
    m_caption = edit("edCaption", QStringLiteral("显示标题："), 1, false);
    m_type = edit("edType", QStringLiteral("数据类型："), 2, true);
    m_format = edit("edFormat", QStringLiteral("显示格式："), 3, false);
    m_show = new QCheckBox(QStringLiteral("显示该字段"), page);
    m_show->setObjectName(QStringLiteral("cbShow"));
    editors->addWidget(m_show, 4, 1);
    m_sum = new QCheckBox(QStringLiteral("显示合计值"), page);
    m_sum->setObjectName(QStringLiteral("cbSum"));
    editors->addWidget(m_sum, 5, 1);
    editors->setRowStretch(6, 1);
    row->addLayout(editors, 1);

    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { showFieldRow(); });
    // Writes an editor's value into the current row. setChecked in showFieldRow emits toggled just
    // as a user's click does, and m_filling keeps those signals from being taken for edits.
    const auto write = [this](int column, const QString &text) {
        if (m_filling || !ListView1->currentItem())
            return;
        ListView1->currentItem()->setText(column, text);
    };
    // textEdited fires only for typing and not for setText, so filling the line for another row
    // writes nothing back.
    connect(m_caption, &QLineEdit::textEdited, this, [write](const QString &t) { write(ColCaption, t); });
    connect(m_format, &QLineEdit::textEdited, this, [write](const QString &t) { write(ColFormat, t); });
    connect(m_show, &QCheckBox::toggled, this, [write](bool on) { write(ColShow, on ? yes : QString()); });
    connect(m_sum, &QCheckBox::toggled, this, [this, write](bool on) {
        // Only a number column can be summed.
        QTreeWidgetItem *item = ListView1->currentItem();
        // Ticking the box on a "字符" row unticks it again and leaves the cell as it was. The
        // blocker keeps that unticking from calling this lambda a second time.
        if (on && (!item || item->text(ColType) != QStringLiteral("数值"))) {
            const QSignalBlocker block(m_sum);
            m_sum->setChecked(false);
            return;
        }
        write(ColSum, on ? yes : QString());
    });
}

void TFDM_DesignMain::buildLayoutPage(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    auto *palette = new QGridLayout;
    const QStringList classes = {QStringLiteral("TWQEdit"),        QStringLiteral("TWQComboBox"),
                                 QStringLiteral("TWQRadioGroup"),  QStringLiteral("TWQCheckListBox"),
                                 QStringLiteral("TWQCheckBox"),    QStringLiteral("TWQLookUpGroup"),
                                 QStringLiteral("TWQDateTimePicker"), QStringLiteral("TWQBitBtn"),
                                 QStringLiteral("TWQLabel"),       QStringLiteral("TWQPanel"),
                                 QStringLiteral("TWQBevel"),       QStringLiteral("TWQGroupBox"),
                                 QStringLiteral("TWQImage")};
    for (int i = 0; i < classes.size(); ++i) {
        const QString className = classes.at(i);
        // Drops the first three characters for the caption, so "TWQEdit" reads "Edit". The full
        // class name stays in the object name and tooltip, and is what the stage receives.
        auto *button = new QPushButton(className.mid(3), page);
        button->setObjectName(QStringLiteral("Dpst_") + className);
        button->setToolTip(className);
        // Seven buttons to a row: index 6 ends the first row, and index 9 lands in row 1, column
        // 2.
        palette->addWidget(button, i / 7, i % 7);
        connect(button, &QPushButton::clicked, this, [this, className] { designWin()->stage()->arm(className); });
    }
    column->addLayout(palette);
    auto *editing = new QHBoxLayout;
    const struct
    {
        const char *name;
        const char *text;
        void (DesignStage::*action)();
    } actions[] = {
        {"btCut", "剪切", &DesignStage::cut},          {"btCopy", "复制", &DesignStage::copy},
        {"btPaste", "粘贴", &DesignStage::paste},      {"btDelete", "删除", &DesignStage::deleteSelection},
        {"btToFront", "置于顶层", &DesignStage::bringToFront}, {"btToBack", "置于底层", &DesignStage::sendToBack},
        {"btSort", "排序", &DesignStage::sortByPosition},
    };
    for (const auto &a : actions) {
        auto *button = new QPushButton(QString::fromUtf8(a.text), page);
        button->setObjectName(QString::fromLatin1(a.name));
        editing->addWidget(button);
        // The member pointer is copied into the lambda because the actions table is local and gone
        // by the time a button is clicked.
        connect(button, &QPushButton::clicked, this,
                [this, action = a.action] { guard([this, action] { (designWin()->stage()->*action)(); }); });
    }
    auto *gridButton = new QPushButton(QStringLiteral("网格"), page);
    gridButton->setObjectName(QStringLiteral("btGrid"));
    gridButton->setCheckable(true);
    // Checked before the signal is connected; otherwise toggled would call designWin() while the
    // page is still being built.
    gridButton->setChecked(true);
    editing->addWidget(gridButton);
    connect(gridButton, &QPushButton::toggled, this, [this](bool on) { designWin()->stage()->setGridOn(on); });
    column->addLayout(editing);
    auto *inspectorHost = new QWidget(page);
    // designWin() finds this widget by its object name, so the two strings must stay equal.
    inspectorHost->setObjectName(QStringLiteral("InspectorHost"));
    // A layout constructed with a widget installs itself on it, which is why the pointer is not
    // kept. The property panel is added to it later.
    new QVBoxLayout(inspectorHost);
    inspectorHost->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Object Inspector"), page));
    column->addWidget(inspectorHost, 1);
}

// Builds the design window and its property panel on the first call and returns the same window
// afterwards. The first call must come after the constructor has put the layout page into the
// tabs, since findChild only reaches widgets below this dialog.
TFdm_DesignWin *TFDM_DesignMain::designWin()
{
    if (!m_designWin) {
        m_designWin = new TFdm_DesignWin;
        m_designWin->stage()->composer()->setDataBaseName(Session::fixedConnectionName);
        m_inspector = new PropertyPanel(m_designWin->stage());
        if (auto *host = findChild<QWidget *>(QStringLiteral("InspectorHost")))
            host->layout()->addWidget(m_inspector);
        connect(m_inspector, &PropertyPanel::chooserRequested, this,
                [this](const QString &name) { guard([this, name] { chooseProperty(name); }); });
    }
    return m_designWin;
}

// Shows the design window only while the layout page is in front. Leaving the page hides the
// window but does not destroy it, so the design survives a change of page.
void TFDM_DesignMain::pageChanged(int index)
{
    TFdm_DesignWin *win = designWin();
    // Index 2 is the third tab added in the constructor; a tab inserted before it would shift this
    // number.
    if (index == 2) {
        m_save->setEnabled(true);
        m_design->setEnabled(true);
        // Changes made on the field page reach the composer here, before the save button can be
        // used.
        ListViewToParamSQL();
        win->pages()->setCurrentIndex(0);
        win->show();
        win->stage()->setDesigning(true);
        // Set together with setDesigning(true), because btDesignClick reads the mode from this
        // caption.
        m_design->setText(QStringLiteral("设计"));
        return;
    }
    m_save->setEnabled(false);
    m_design->setEnabled(false);
    win->stage()->setDesigning(false);
    win->hide();
}

// Reads the statement's columns into the field grid, then passes the statement's parts to the
// composer. The grid is rebuilt from nothing: each caption starts as the field name, each column
// is shown, and earlier captions, sums and formats are dropped.
void TFDM_DesignMain::CompileSQL()
{
    // Line breaks between the parts keep a "--" comment at the end of one from swallowing the
    // next. The labels FROM and WHERE are not added to the text, so the boxes must contain the
    // keywords themselves.
    QString statement = RichEdit1->toPlainText() + QLatin1Char('\n') + Memo1->toPlainText() + QLatin1Char('\n')
                        + Memo2->toPlainText();
    // Asked for before anything is changed, so if this throws, the old grid and the composer stay
    // as they were.
    const QSqlRecord record = WQReadOnlyQuery::columns(Session::fixedConnectionName, statement);
    ListView1->clear();
    for (int i = 0; i < record.count(); ++i) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(ColName, record.fieldName(i));
        item->setText(ColCaption, record.fieldName(i));
        item->setText(ColType, typeWord(record.field(i).metaType()));
        item->setText(ColShow, yes);
    }
    // Without columns topLevelItem(0) is null and no row is current. The direct call to
    // showFieldRow empties the editors in that case too.
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    showFieldRow();

    TWQParamSQL *composer = designWin()->stage()->composer();
    composer->setDataBaseName(Session::fixedConnectionName);
    composer->setParamText(Edit1->text());
    composer->setSelectSQLText(linesOf(RichEdit1->toPlainText()));
    composer->setFromSQLText(linesOf(Memo1->toPlainText()));
    composer->setWhereSQLText(linesOf(Memo2->toPlainText()));
}

// Copies the current row into the editors, or empties them when there is none. m_filling must be
// reset at the end, or later edits would be ignored.
void TFDM_DesignMain::showFieldRow()
{
    m_filling = true;
    QTreeWidgetItem *item = ListView1->currentItem();
    m_fieldName->setText(item ? item->text(ColName) : QString());
    m_caption->setText(item ? item->text(ColCaption) : QString());
    m_type->setText(item ? item->text(ColType) : QString());
    m_format->setText(item ? item->text(ColFormat) : QString());
    m_show->setChecked(item && item->text(ColShow) == yes);
    m_sum->setChecked(item && item->text(ColSum) == yes);
    m_filling = false;
}

// Writes the grid into six parallel lists, where one index means the same column in each. A second
// row that is shown but not summed gives "TRUE" at index 1 of the DisBools and "FALSE" at index 1
// of the DisSums. All six are set together so that their lengths agree.
void TFDM_DesignMain::ListViewToParamSQL()
{
    TWQParamSQL *composer = designWin()->stage()->composer();
    QStringList codes, captions, types, bools, sums, formats;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        codes << item->text(ColName);
        captions << item->text(ColCaption);
        types << item->text(ColType);
        bools << (item->text(ColShow) == yes ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        sums << (item->text(ColSum) == yes ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        formats << item->text(ColFormat);
    }
    composer->setCodes(codes);
    composer->setCaptions(captions);
    composer->setFieldTypes(types);
    composer->setDisBools(bools);
    composer->setDisSums(sums);
    composer->setFormatStrs(formats);
}

// The way back from the composer to the editors, after a load or an import. Joining with line
// breaks undoes the split made by linesOf.
void TFDM_DesignMain::ParamSQLtoSQL()
{
    const TWQParamSQL *composer = designWin()->stage()->composer();
    Edit1->setText(composer->ParamText());
    RichEdit1->setPlainText(composer->SelectSQLText().join(QLatin1Char('\n')));
    Memo1->setPlainText(composer->FromSQLText().join(QLatin1Char('\n')));
    Memo2->setPlainText(composer->WhereSQLText().join(QLatin1Char('\n')));
    ParamSQLtoListView();
}

void TFDM_DesignMain::ParamSQLtoListView()
{
    const TWQParamSQL *composer = designWin()->stage()->composer();
    ListView1->clear();
    // Codes alone decides the number of rows; past the end of another list an empty string stands
    // in. With codes a and b and a DisBools list of just "FALSE", a is hidden and b is shown.
    const auto at = [](const QStringList &list, int i) { return i < list.size() ? list.at(i) : QString(); };
    for (int i = 0; i < composer->Codes().size(); ++i) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(ColName, composer->Codes().at(i));
        item->setText(ColCaption, at(composer->Captions(), i));
        item->setText(ColType, at(composer->FieldTypes(), i));
        // A design with shorter lists shows the column, without a sum.
        const QString shown = at(composer->DisBools(), i);
        item->setText(ColShow, shown.isEmpty() || shown.toUpper() == QLatin1String("TRUE") ? yes : QString());
        item->setText(ColSum, at(composer->DisSums(), i).toUpper() == QLatin1String("TRUE") ? yes : QString());
        item->setText(ColFormat, at(composer->FormatStrs(), i));
    }
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    showFieldRow();
}

// Records the stage's present size in the composer. It must run before saveDesign, since loading
// passes these two values to setDesignSize.
void TFDM_DesignMain::keepDesignSize()
{
    TFdm_DesignWin *win = designWin();
    TWQParamSQL *composer = win->stage()->composer();
    composer->setClientWidth(win->stage()->width());
    composer->setClientHight(win->stage()->height());
}

void TFDM_DesignMain::SaveStreamtoDatabase()
{
    keepDesignSize();
    SearchStore(designDatabase()).saveContent(m_openSearchId, designWin()->stage()->saveDesign());
}

void TFDM_DesignMain::btSaveClick()
{
    // A number of 0 or less means that no report is open to receive the design.
    if (m_openSearchId <= 0) {
        MessageBox::information(this, QStringLiteral("请先打开或添加一个报表"));
        return;
    }
    SaveStreamtoDatabase();
}

// Loads the selected report into the stage and then into the editors. A report without stored
// content gives an empty design whose connection name is set again.
void TFDM_DesignMain::Databaseloadstream()
{
    if (!q_search->isOpen() || q_search->isEmpty())
        return;
    const int searchId = q_search->value(QStringLiteral("search_id")).toInt();
    const QByteArray content = SearchStore(designDatabase()).content(searchId);
    TFdm_DesignWin *win = designWin();
    if (content.isEmpty()) {
        win->stage()->clearDesign();
        win->stage()->composer()->setDataBaseName(Session::fixedConnectionName);
    } else {
        win->stage()->loadDesign(content); // throws, leaving everything as it was, when unreadable
        const TWQParamSQL *composer = win->stage()->composer();
        win->setDesignSize(composer->ClientWidth(), composer->ClientHight());
    }
    // Set only after the load has succeeded. If it throws, the earlier number stays, and a save
    // cannot put the old design into the report that failed to load.
    m_openSearchId = searchId;
    ParamSQLtoSQL();
}

// Opening the query again picks up the added or renamed report, and locate then puts the cursor on
// it.
void TFDM_DesignMain::reloadList(int searchId)
{
    q_search->open();
    q_search->locate({QStringLiteral("search_id")}, {searchId});
}

void TFDM_DesignMain::btAddClick()
{
    TFdm_SetFindCaption dialog(QString(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty())
        return;
    const SearchStore::Added added = SearchStore(designDatabase()).add(dialog.name());
    // From here on a save goes to the new report.
    m_openSearchId = added.searchId;
    reloadList(added.searchId);
}

void TFDM_DesignMain::btEditClick()
{
    if (!q_search->isOpen() || q_search->isEmpty())
        return;
    // The number is read before the dialog opens, so the rename applies to the report that was
    // selected at the click. The open design is not touched.
    const int searchId = q_search->value(QStringLiteral("search_id")).toInt();
    TFdm_SetFindCaption dialog(q_search->value(QStringLiteral("search_name")).toString(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty())
        return;
    SearchStore(designDatabase()).rename(searchId, dialog.name());
    reloadList(searchId);
}

void TFDM_DesignMain::btExportClick()
{
    const QString file = OutputDialogs::saveFileName(this, QStringLiteral("导出"), designFilter);
    if (file.isEmpty())
        return;
    keepDesignSize();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // leaves an existing file intact. A failed write also makes commit return false, which is why
    // write is not checked itself.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("无法写入文件 %1：%2").arg(file, out.errorString()));
    out.write(designWin()->stage()->saveDesign());
    if (!out.commit())
        throw AppError(QStringLiteral("无法写入文件 %1：%2").arg(file, out.errorString()));
}

// Replaces the design in the stage with one from a file. m_openSearchId is left alone, so saving
// afterwards stores the imported design in the report that is open.
void TFDM_DesignMain::btImportClick()
{
    const QString file = OutputDialogs::openFileName(this, QStringLiteral("导入"), designFilter);
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(file, in.errorString()));
    TFdm_DesignWin *win = designWin();
    win->stage()->loadDesign(in.readAll());
    const TWQParamSQL *composer = win->stage()->composer();
    // Read after loadDesign because the size comes with the loaded design.
    win->setDesignSize(composer->ClientWidth(), composer->ClientHight());
    ParamSQLtoSQL();
}

void TFDM_DesignMain::btDesignClick()
{
    TFdm_DesignWin *win = designWin();
    win->pages()->setCurrentIndex(0);
    // The caption doubles as the mode, so its wording must match the one set in pageChanged and
    // below.
    const bool designing = m_design->text() == QStringLiteral("设计");
    // Reading "设计", the click lets the condition window be tried; reading "测试", back to design.
    win->stage()->setDesigning(!designing);
    m_design->setText(designing ? QStringLiteral("测试") : QStringLiteral("设计"));
}

// Opens the chooser that belongs to a property. The first selected object supplies the starting
// values; the result goes through the inspector or straight to the selected objects. Cancelling
// changes nothing.
void TFDM_DesignMain::chooseProperty(const QString &name)
{
    DesignStage *stage = designWin()->stage();
    const QList<QWidget *> selected = stage->selection();
    if (selected.isEmpty())
        return;
    QWidget *first = selected.first();
    if (name == QLatin1String("FindTable")) {
        // The lines are joined with a blank so that a name ending one line does not run into the
        // next.
        TFdm_SetTableName dialog(TFdm_SetTableName::tablesOf(stage->composer()->FromSQLText().join(QLatin1Char(' '))),
                                 this);
        if (dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty())
            m_inspector->setValue(name, dialog.chosen());
    } else if (name == QLatin1String("FindField")) {
        // The fields offered are those of the first object's FindTable, so the table has to be
        // chosen before the field.
        TFdm_SetFieldName dialog(
            TFdm_SetFieldName::fieldsOf(designDatabase(), first->property("FindTable").toString()), this);
        if (dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty())
            m_inspector->setValue(name, dialog.chosen());
    } else if (name == QLatin1String("SetOptions")) {
        TFdm_SetProPerty dialog(first->property("SQLText").toString(), first->property("TextList").toStringList(),
                                this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        for (QWidget *object : selected) {
            // Objects without an SQLText property are skipped; setProperty would otherwise attach
            // a dynamic property of that name to them.
            if (object->property("SQLText").isValid()) {
                object->setProperty("SQLText", dialog.sqlText());
                object->setProperty("TextList", dialog.textList());
                object->setProperty("SetOptions", dialog.textList().join(QLatin1Char('\n'))); // fills the lists
            }
        }
        // The values were set on the objects directly, past the inspector, so it has to read them
        // again.
        m_inspector->refresh();
    } else if (name == QLatin1String("Picture")) {
        const QString file = OutputDialogs::openFileName(this, QStringLiteral("图片"),
                                                         QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        if (file.isEmpty())
            return;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(file, in.errorString()));
        const QByteArray bytes = in.readAll();
        for (QWidget *object : selected) {
            // Other kinds of object in a mixed selection are passed over, and each image gets the
            // file's bytes unchanged.
            if (auto *image = qobject_cast<TWQImage *>(object))
                image->setPicture(bytes);
        }
        m_inspector->refresh();
    } else if (name == QLatin1String("Color")) {
        const QColor color = QColorDialog::getColor(first->palette().color(QPalette::Window), this);
        // The mask removes the alpha byte and the rest is stored as decimal text: pure red,
        // 0xFF0000, becomes "16711680".
        if (color.isValid())
            m_inspector->setValue(name, QString::number(color.rgb() & 0xFFFFFF));
    } else if (name == QLatin1String("Font")) {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, first->font(), this);
        // On cancel getFont still returns a font, the initial one, so only ok tells a choice from
        // a cancel. Without this test the first object's font would spread to the whole selection.
        if (!ok)
            return;
        for (QWidget *object : selected)
            object->setFont(font);
        m_inspector->refresh();
    }
}
