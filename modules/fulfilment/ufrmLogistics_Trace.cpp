/*
 * Looks up the shipment of one trade at the platform and writes its tracking steps into a
 * read-only text box. A query starts from the button or, when an opener has set FTradeID, once by
 * itself after the first show; both ways run cxButton1Click, which settles the trade number and
 * the seller and hands them to myLogistics_Trace. That method sends the request, parses the XML
 * answer and appends it line by line. Bracketed passages are coloured after the lines are in,
 * because the colouring works on positions in the finished text. The seller box is input and
 * output at once: a trade found in the database overwrites it.
 */
#include "modules/fulfilment/ufrmLogistics_Trace.h"

#include "common/InstallSettings.h"
#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"

#include <QDomDocument>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The class name is the key openTracking in ufrmPicking.cpp asks the registry for, so both strings
// have to change together.
const WindowClassRegistration registration(
    QStringLiteral("TfrmLogistics_Trace"), [] { return new TfrmLogistics_Trace; },
    QStringLiteral("物流流转信息查询"));

// Looks at direct children only. A missing element goes to myVariant as a null variant, not as an
// empty text, so the STRING rule there decides what is shown for it.
QString childText(const TfrmBase &window, const QDomElement &parent, const QString &name)
{
    const QDomElement child = parent.firstChildElement(name);
    return window.myVariant(child.isNull() ? QVariant() : QVariant(child.text()), QStringLiteral("STRING"))
        .toString();
}

} // namespace

TfrmLogistics_Trace::TfrmLogistics_Trace(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmLogistics_Trace"));
    setWindowTitle(QStringLiteral("物流流转信息查询"));
    resize(640, 460);

    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("m_LBClose"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(close);
    bar->addStretch();

    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit2 = new QLineEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxButton1 = new QPushButton(QStringLiteral("查询"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("淘宝订单号*"), this));
    fields->addWidget(cxTextEdit1, 1);
    fields->addWidget(new QLabel(QStringLiteral("卖家帐号*"), this));
    fields->addWidget(cxTextEdit2, 1);
    fields->addWidget(cxButton1);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);

    q_trade = new SqlDataSet(this);
    q_trade->setObjectName(QStringLiteral("q_trade"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(fields);
    layout->addWidget(RichEdit1, 1);

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(cxButton1, &QPushButton::clicked, this, [this] { guard([this] { cxButton1Click(); }); });
}

void TfrmLogistics_Trace::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // A picking document hands over the row's trade and wants its history at once; the query
    // runs once the window stands, so that it shows while the platform answers.
    const QVariant trade = property("FTradeID");
    // Show events come again when a hidden window returns, so the flag limits the automatic query
    // to one. A window opened alone has no FTradeID property and waits for the button.
    if (m_openerQueried || !trade.isValid() || trade.toString().isEmpty())
        return;
    // Set before the timer is queued, so that a second show event cannot queue a second query.
    m_openerQueried = true;
    // The opener sets a dynamic property, which does not reach the member of the same name by
    // itself; cxButton1Click reads the member, so it is copied before the query runs.
    FDistribution = property("FDistribution").toBool();
    cxTextEdit1->setText(trade.toString());
    // With this window as the timer's context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { guard([this] { cxButton1Click(); }); });
}

void TfrmLogistics_Trace::cxButton1Click()
{
    const QString typed = cxTextEdit1->text().trimmed();
    if (typed.isEmpty()) {
        addLine(QStringLiteral("淘宝订单号不能为空！"), true);
        return;
    }
    // Both statements name their columns tid and seller_nick, so the code below reads either table
    // alike. For a distribution order the number typed is only the local id: if row 15 holds
    // tc_order_id 900, the platform is asked for 900.
    const QString sql =
        FDistribution ? QStringLiteral("select tc_order_id tid,distributor_username seller_nick "
                                       "from fx_PurchaseOrder where id=:id")
                      : QStringLiteral("select tid,seller_nick from tb_trade where tid=:id");
    // A trade not in the database is asked for by the number typed, with the seller typed.
    QString tid = typed;
    if (myQuery(q_trade, sql, {{QStringLiteral("id"), typed}}) && !q_trade->isEmpty()) {
        cxTextEdit2->setText(q_trade->value(QStringLiteral("seller_nick")).toString());
        tid = q_trade->value(QStringLiteral("tid")).toString();
    }
    // Tested after the lookup, which may just have filled the box: a trade in the database needs
    // no typed seller, while one stored with a blank seller is refused.
    const QString seller = cxTextEdit2->text().trimmed();
    if (seller.isEmpty()) {
        addLine(QStringLiteral("卖家帐号不能为空！"), true);
        return;
    }
    myLogistics_Trace(tid.trimmed(), seller);
}

// Clears the box first, so it holds one answer at a time; the refusals of cxButton1Click are
// appended below an earlier answer instead.
void TfrmLogistics_Trace::myLogistics_Trace(const QString &tid, const QString &seller_nick)
{
    RichEdit1->clear();
    const Tapi_params params{{QStringLiteral("tid"), tid},
                             {QStringLiteral("seller_nick"), seller_nick},
                             {QStringLiteral("method"), QStringLiteral("taobao.logistics.trace.search")}};
    const InstallSettings settings = InstallSettings::current();
    QString response;
    QString error;
    QString url;
    // The window can be gone when myXml returns. The pointer is null then, and no member,
    // RichEdit1 included, may be touched before it has been tested.
    const QPointer<TfrmLogistics_Trace> self(this);
    const bool ok = myXml(params, settings.trackingAppKey(), settings.trackingAppSecret(), QString(), response,
                          error, url);
    if (!self)
        return; // closed while the platform answered
    if (!ok) {
        addLine(url);
        addLine(error, true);
        colourBracketSpans();
        return;
    }

    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!document.setContent(response, &parseError, &line, &column)) {
        addLine(QStringLiteral("物流信息无法解析(第%1行第%2列): %3").arg(line).arg(column).arg(parseError));
        return;
    }
    const QDomElement root = document.documentElement();
    addLine(QStringLiteral("运单号:") + childText(*this, root, QStringLiteral("out_sid"))
            + QStringLiteral("       物流公司：") + childText(*this, root, QStringLiteral("company_name")));
    // addLine colours a whole line, so the status gets a line of its own to be red while its
    // caption stays black.
    addLine(QStringLiteral("交易号:") + tid + QStringLiteral("       状态："));
    addLine(childText(*this, root, QStringLiteral("status")), true);
    // Without a trace_list the element is null and so is its first child: the loop does not run
    // and only the heading lines remain. Steps appear in the order of the answer, whatever their
    // tag is called.
    const QDomElement list = root.firstChildElement(QStringLiteral("trace_list"));
    for (QDomElement step = list.firstChildElement(); !step.isNull(); step = step.nextSiblingElement()) {
        addLine(childText(*this, step, QStringLiteral("status_time")) + QStringLiteral("  ")
                + childText(*this, step, QStringLiteral("status_desc")));
    }
    colourBracketSpans();
}

// Writes through a cursor of its own, which leaves the user's caret and selection alone. An empty
// document already has one block, so the first line opens none; if that first text is empty, the
// next line takes its place.
void TfrmLogistics_Trace::addLine(const QString &text, bool red)
{
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    if (!RichEdit1->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(red ? QColor(Qt::red) : QColor(Qt::black));
    cursor.insertText(text, format);
}

// Positions found in the plain text serve as cursor positions, a line break counting as one
// character in both. In ab【cd】 the brackets stand at 2 and 5, so 2 up to 6 is selected, brackets
// included. A span may run over several lines, and an opening bracket that is never closed ends
// the search.
void TfrmLogistics_Trace::colourBracketSpans()
{
    const QString text = RichEdit1->document()->toPlainText();
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QStringLiteral("【"), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QStringLiteral("】"), open + 1);
        if (close < 0)
            break;
        QTextCursor cursor(RichEdit1->document());
        cursor.setPosition(int(open));
        cursor.setPosition(int(close + 1), QTextCursor::KeepAnchor);
        // Merging changes the foreground only and keeps the rest of the text's format.
        cursor.mergeCharFormat(red);
        from = close + 1;
    }
}
