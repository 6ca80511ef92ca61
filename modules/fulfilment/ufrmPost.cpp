/*
 * Records waybill numbers against picking documents, one per confirmation, and hands them over as
 * rows appended to FEntryData. A number reaches loadDocument from the first showing, from Enter in
 * its box, from the picking list or from the automatic step, and the document found fills the
 * labels, the courier and the waybill editor. cxButton1Click then turns these widgets into a row.
 * The buyer label doubles as the sign that a document is loaded: a failed load empties it, and so
 * does a finished entry, and nothing is recorded while it is empty.
 */
#include "modules/fulfilment/ufrmPost.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/Session.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/fulfilment/ufrmPickingList.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmPost::TfrmPost(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmPost"));
    setWindowTitle(QStringLiteral("快递单录入"));
    q_logistics = new SqlDataSet(this);
    q_logistics->setObjectName(QStringLiteral("q_logistics"));
    // The default courier sorts first, and FormShow relies on that when it takes row 0 as
    // FDefaultPost. Changing the order here changes the default.
    q_logistics->setSql(QStringLiteral(
        "select * from tb_logistics where logistics_state=0 order by isdefault desc,logistics_code"));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    cxButtonEdit1 = new QLineEdit(this);
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    QAction *pick = cxButtonEdit1->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                             QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    form->addRow(QStringLiteral("拣货单号："), cxButtonEdit1);
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    form->addRow(QStringLiteral("快递单号："), cxTextEdit1);
    auto *courierRow = new QHBoxLayout;
    cxLookupComboBox1 = new LookupComboBox(this);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setListSource(q_logistics, QStringLiteral("logistics_code"),
                                     QStringLiteral("logistics_name"));
    courierRow->addWidget(cxLookupComboBox1, 1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("加锁"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    courierRow->addWidget(cxCheckBox1);
    cxCheckBox2 = new QCheckBox(QStringLiteral("自动"), this);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    courierRow->addWidget(cxCheckBox2);
    form->addRow(QStringLiteral("默认物流："), courierRow);
    lable_buyer_nick = new QLabel(this);
    lable_buyer_nick->setObjectName(QStringLiteral("lable_buyer_nick"));
    form->addRow(QStringLiteral("客户名称："), lable_buyer_nick);
    lable_receiver_name = new QLabel(this);
    lable_receiver_name->setObjectName(QStringLiteral("lable_receiver_name"));
    form->addRow(QStringLiteral("收货人："), lable_receiver_name);
    cxButton1 = new QPushButton(QStringLiteral("确定"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Enter belongs to the editors (it loads a number, or confirms from the waybill editor).
    cxButton1->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    layout->addLayout(buttons);

    // A scanner that ends its input with Enter can drive the whole dialog: Enter here loads the
    // document and moves the focus to the waybill editor, where Enter confirms the entry.
    connect(cxButtonEdit1, &QLineEdit::returnPressed, this, [this] { guard([this] { loadDocument(); }); });
    connect(pick, &QAction::triggered, this,
            [this] { guard([this] { cxButtonEdit1PropertiesButtonClick(); }); });
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, [this] { guard([this] { cxButton1Click(); }); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { guard([this] { cxButton1Click(); }); });
    connect(cxCheckBox1, &QCheckBox::toggled, this, [this] { guard([this] { cxCheckBox1Click(); }); });
    // Both boxes share one handler, which looks at the lock alone. The automatic box is read only
    // at the moment an entry is confirmed.
    connect(cxCheckBox2, &QCheckBox::toggled, this, [this] { guard([this] { cxCheckBox1Click(); }); });
}

QString TfrmPost::nextPickingId(const QString &number)
{
    bool ok = false;
    // Works on a copy, so the caller's text stays as it was. Text that is no integer without its
    // "FH" counts as 0, which makes the result FH00000001.
    qint64 value = QString(number).remove(QStringLiteral("FH")).toLongLong(&ok);
    if (!ok)
        value = 0;
    // Eight zeros in front and a cut to the last eight characters pad the number: FH00000123 gives
    // 123, then "00000000124", then FH00000124.
    const QString digits = QStringLiteral("00000000") + QString::number(value + 1);
    return QStringLiteral("FH") + digits.right(8);
}

void TfrmPost::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // A window gets a show event each time it appears again. The flag keeps the later ones from
    // running FormShow and overwriting what has been typed since.
    if (!m_shown) {
        m_shown = true;
        guard([this] { FormShow(); });
    }
}

void TfrmPost::FormShow()
{
    FDefaultPost.clear();
    QString post;
    // The current row of the entry window supplies the starting values. Without rows, or with
    // FEntryData unset, the editors keep what they hold.
    if (FEntryData && !FEntryData->isEmpty()) {
        post = FEntryData->value(QStringLiteral("post")).toString();
        cxButtonEdit1->setText(FEntryData->value(QStringLiteral("picking_id")).toString());
        cxTextEdit1->setText(FEntryData->value(QStringLiteral("post_no")).toString());
    }
    // The courier list is opened before a key is chosen, because the fallback reads its first row.
    // FDefaultPost is set only when the entry row brings no courier and the list has rows;
    // otherwise it stays empty.
    myQuery(q_logistics, q_logistics->sql());
    if (!post.isEmpty()) {
        cxLookupComboBox1->setCurrentKey(post);
    } else if (!q_logistics->isEmpty()) {
        FDefaultPost = q_logistics->valueAt(0, QStringLiteral("logistics_code")).toString();
        cxLookupComboBox1->setCurrentKey(FDefaultPost);
    }
    // Comes last, since the load may fall back on FDefaultPost and selects from the courier list
    // opened above.
    loadDocument();
}

void TfrmPost::loadDocument()
{
    const QString number = cxButtonEdit1->text().trimmed();
    // A blank number is no error: the dialog returns to its starting state and waits for a scan.
    if (number.isEmpty()) {
        lable_buyer_nick->clear();
        lable_receiver_name->clear();
        cxTextEdit1->clear();
        cxButtonEdit1->setFocus();
        return;
    }
    QSqlQuery found = Sql::exec(Session::database(),
                                QStringLiteral("select picking_id,buyer_nick,receiver_name,post,post_no "
                                               "from zu_picking_master where picking_id=:id"),
                                {{QStringLiteral("id"), number}});
    // With the labels emptied, an unknown number cannot be confirmed. The courier and the waybill
    // text are left alone.
    if (!found.next()) {
        lable_buyer_nick->clear();
        lable_receiver_name->clear();
        MessageBox::error(this, QStringLiteral("此拣货单号不存在！"));
        return;
    }
    lable_buyer_nick->setText(Sql::value(found, QStringLiteral("buyer_nick")).toString());
    lable_receiver_name->setText(Sql::value(found, QStringLiteral("receiver_name")).toString());
    // A locked courier survives each load. Unlocked, the document's own courier wins, and
    // FDefaultPost stands in when it has none.
    if (!cxCheckBox1->isChecked()) {
        const QString post = Sql::value(found, QStringLiteral("post")).toString();
        cxLookupComboBox1->setCurrentKey(post.isEmpty() ? FDefaultPost : post);
    }
    cxTextEdit1->setText(Sql::value(found, QStringLiteral("post_no")).toString());
    // Selecting the stored waybill number lets the next scan replace it instead of adding to it.
    cxTextEdit1->selectAll();
    cxTextEdit1->setFocus();
}

void TfrmPost::cxCheckBox1Click()
{
    cxLookupComboBox1->setEnabled(!cxCheckBox1->isChecked());
}

void TfrmPost::cxButtonEdit1PropertiesButtonClick()
{
    TfrmPickingList list;
    list.showSelectButton();
    // Cancelling, or accepting a list without rows, leaves the number and the loaded document as
    // they were.
    if (list.exec() != QDialog::Accepted || list.masterQuery()->isEmpty())
        return;
    cxButtonEdit1->setText(list.masterQuery()->value(QStringLiteral("picking_id")).toString());
    loadDocument();
}

void TfrmPost::cxButton1Click()
{
    // Without a buyer name on the label no document counts as loaded, and without FEntryData there
    // is nowhere to put the row. Both cases end silently.
    if (lable_buyer_nick->text().isEmpty() || !FEntryData)
        return;
    const QString number = cxButtonEdit1->text().trimmed();
    FEntryData->append();
    FEntryData->setValue(QStringLiteral("post"), cxLookupComboBox1->currentKey());
    FEntryData->setValue(QStringLiteral("picking_id"), number);
    FEntryData->setValue(QStringLiteral("post_no"), cxTextEdit1->text());
    FEntryData->setValue(QStringLiteral("buyer_nick"), lable_buyer_nick->text());
    FEntryData->setValue(QStringLiteral("receiver_name"), lable_receiver_name->text());
    FEntryData->post();
    // Emptying the labels right after the row is posted keeps a second Enter or click from
    // appending the same entry again.
    lable_buyer_nick->clear();
    lable_receiver_name->clear();
    if (cxCheckBox2->isChecked()) {
        // Counts on from the number just recorded, so FH00000123 is followed by FH00000124. If
        // that document does not exist, loadDocument reports it and the empty labels block a
        // confirmation.
        cxButtonEdit1->setText(nextPickingId(number));
        loadDocument();
    } else {
        cxButtonEdit1->clear();
        cxTextEdit1->clear();
        cxButtonEdit1->setFocus();
    }
}
