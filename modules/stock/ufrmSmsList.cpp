/*
 * Lists SMS documents and supplies what the generic list window needs for them: the select, the
 * columns, the search dialog, the document window and the detail query. A search runs from the
 * dialog made by createFind() to conditionsFrom(), which turns its editors into conditions on the
 * master and on the recipients.
 */
#include "modules/stock/ufrmSmsList.h"

#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentFindReader.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/stock/SmsDocument.h"
#include "modules/stock/ufrmSms.h"
#include "modules/stock/ufrmSmsFind.h"

#include <QLineEdit>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmSmsList"), [] { return new TfrmSmsList; }, QStringLiteral("短信定制单报表"));

QVariant containing(const QString &text)
{
    // An empty text gives a null value instead of "%%", which would be a real pattern matching
    // every non-null text; "138" becomes "%138%".
    return text.isEmpty() ? QVariant() : QVariant(QLatin1Char('%') + text + QLatin1Char('%'));
}

} // namespace

TfrmSmsList::TfrmSmsList(QWidget *parent)
    : DocumentListWindow(SmsDocument::kind(), QStringLiteral("q_sms_master"), SmsDocument::listSelect(),
                         parent)
{
    setObjectName(QStringLiteral("frmSmsList"));
    setWindowTitle(QStringLiteral("短信定制单报表"));
    setColumns({
        {QStringLiteral("sms_id"), QStringLiteral("定制单号"), 90},
        {QStringLiteral("content"), QStringLiteral("待发信息"), 280},
        {QStringLiteral("memo"), QStringLiteral("备注"), 140},
        {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
        {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
        {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
        {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
        {QStringLiteral("state_name"), QStringLiteral("状态"), 60},
    });
    if (auto *keyword = findChild<QLineEdit *>(QStringLiteral("findtext")))
        keyword->setPlaceholderText(QStringLiteral("例如：输入单号、待发信息等"));
    addSelectButton();
}

TfrmFindBase *TfrmSmsList::createFind()
{
    return new TfrmSmsFind;
}

DocumentSearchConditions TfrmSmsList::conditionsFrom(const TfrmFindBase &find) const
{
    auto text = [&find](const char *name) { return find.text(QString::fromLatin1(name)).trimmed(); };
    DocumentSearchConditions c = DocumentFindReader::conditions(find);
    // A document holding a recipient with that mobile number.
    c.detailEquals = {{QStringLiteral("mobile"), text("cxTextEdit2")}};
    // The leading text belongs to the recipients, so it is matched in a subquery on the detail
    // table. A document with several matching recipients still appears once, which a join would
    // not ensure.
    c.terms = {
        {QStringLiteral("zu_sms_master.sms_id in (select distinct sms_id from zu_sms_detail "
                        "where content_head like %1)"),
         containing(text("cxTextEdit3"))},
        {QStringLiteral("zu_sms_master.content like %1"), containing(text("cxTextEdit4"))},
    };
    // Pairs each check box with its state code; the third one stands for -1, not 3.
    DocumentFindReader::addStates(c, find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", -1}});
    return c;
}

DocumentWindow *TfrmSmsList::createDocument()
{
    auto *window = new TfrmSms;
    window->inheritButtons(*this);
    return window;
}

void TfrmSmsList::prepareDetail(SqlDataSet &detail)
{
    // Only a data set that has no SQL yet is set up, so one that already has its query keeps it.
    if (detail.sql().isEmpty())
        SmsDocument::prepareDetail(detail);
}
