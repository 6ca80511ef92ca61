/*
 * Asks a courier service which outlets serve a district and lists them in a grid. The place comes
 * either from an order's receiver address or from the province, city and district boxes; the first
 * way fills the same boxes, so both continue on one path. cxButton1Click() turns the city into an
 * id, post() sends the request and waits in a local event loop, and showRows() parses the JSON
 * reply into q_rows. The window can be closed or destroyed during that wait, so the code after it
 * checks that the window still exists. Selecting a row shows its delivery area with the district
 * marked red.
 */
#include "modules/fulfilment/ufrmLogistics_Area.h"

#include "common/InstallSettings.h"
#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/uUtil.h"

#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmLogistics_Area"), [] { return new TfrmLogistics_Area; },
    QStringLiteral("快递可达地区"));

// Starts with a slash, which is why post() strips the slashes at the end of the base address. It
// requests page 1 with 100 entries, and no further page is fetched.
const QString kSearchPath =
    QStringLiteral("/logistics/kuaidi100/network.do?action=search&currentPage=1&pageSize=100");

// The outlet columns: the reply's member, the caption.
const QList<QPair<QString, QString>> kColumns{
    {QStringLiteral("companyName"), QStringLiteral("快递名称")},
    {QStringLiteral("fullName"), QStringLiteral("可达地区")},
    {QStringLiteral("tel"), QStringLiteral("联系电话")},
    {QStringLiteral("name"), QStringLiteral("分公司名称")},
    {QStringLiteral("address"), QStringLiteral("公司地址")},
    {QStringLiteral("workArea"), QStringLiteral("派送范围")},
};

} // namespace

TfrmLogistics_Area::TfrmLogistics_Area(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmLogistics_Area"));
    setWindowTitle(QStringLiteral("快递可达地区"));
    resize(900, 600);

    auto *columns = new QPushButton(QStringLiteral("表格列自定义"), this);
    columns->setObjectName(QStringLiteral("m_LBTCol"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("m_LBClose"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(columns);
    bar->addWidget(close);
    bar->addStretch();

    RadioButton1 = new QRadioButton(QStringLiteral("i淘宝订单号："), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("省份："), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    // The boxes are editable because cxButton1Click() writes an order's address into them as text,
    // and those names need not be among the listed items.
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        box->setMinimumWidth(120);
        return box;
    };
    cxComboBox1 = combo("cxComboBox1");
    cxComboBox2 = combo("cxComboBox2");
    cxComboBox3 = combo("cxComboBox3");
    cxButton1 = new QPushButton(QStringLiteral("查询"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    auto *source = new QGridLayout;
    source->addWidget(RadioButton1, 0, 0);
    source->addWidget(cxTextEdit1, 0, 1, 1, 3);
    source->addWidget(cxButton1, 0, 6);
    source->addWidget(RadioButton2, 1, 0);
    source->addWidget(cxComboBox1, 1, 1);
    source->addWidget(new QLabel(QStringLiteral("城市："), this), 1, 2);
    source->addWidget(cxComboBox2, 1, 3);
    source->addWidget(new QLabel(QStringLiteral("地区："), this), 1, 4);
    source->addWidget(cxComboBox3, 1, 5);
    source->setColumnStretch(7, 1);

    // The outlets are no table's rows: an empty select gives the six text fields they fill.
    q_rows = new SqlDataSet(this);
    q_rows->setObjectName(QStringLiteral("q_rows"));
    QStringList fields;
    // The member names in kColumns serve three times: as field names here, as grid columns, and as
    // the JSON members showRows() reads. A new column therefore needs just one entry in that list.
    for (const auto &column : kColumns)
        fields << QStringLiteral("cast('' as varchar(4000)) as %1").arg(column.first);
    q_rows->setSql(QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" where 1=0"));
    q_lookup = new SqlDataSet(this);
    q_lookup->setObjectName(QStringLiteral("q_lookup"));

    cxGrid1TableView1 = new DataGrid(this);
    cxGrid1TableView1->setObjectName(QStringLiteral("cxGrid1TableView1"));
    cxGrid1TableView1->setDataSet(q_rows);
    for (const auto &column : kColumns) {
        const int width = column.first == QLatin1String("workArea") ? 240 : 110;
        cxGrid1TableView1->addColumn(column.first, column.second, width);
    }
    cxGrid1TableView1->setReadOnly(true);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setMaximumHeight(120);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(source);
    layout->addWidget(cxGrid1TableView1, 1);
    layout->addWidget(RichEdit1);

    m_http = new QNetworkAccessManager(this);

    connect(columns, &QPushButton::clicked, this,
            [this] { guard([this] { UGridColumns(cxGrid1TableView1, objectName()); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(cxButton1, &QPushButton::clicked, this, [this] { guard([this] { cxButton1Click(); }); });
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles RadioButton1.
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { sourceChosen(); });
    // activated fires when the user picks an item and not when code changes the box, so filling in
    // an order's address does not reload the lists.
    connect(cxComboBox1, &QComboBox::activated, this, [this] { guard([this] { provinceChosen(); }); });
    connect(cxComboBox2, &QComboBox::activated, this, [this] { guard([this] { cityChosen(); }); });
    connect(q_rows, &SqlDataSet::currentChanged, this, [this] { rowChanged(); });
    RadioButton1->setChecked(true);
    sourceChosen();
}

// Aborting makes the reply emit finished, which ends the local loop in post() if it is still
// waiting. This has to happen here, before the base classes delete the network manager and the
// reply with it.
TfrmLogistics_Area::~TfrmLogistics_Area()
{
    abortRequest();
}

// Closing cancels a waiting request, so post() ends with the cancelled error and returns an empty
// reply without a message.
bool TfrmLogistics_Area::event(QEvent *event)
{
    if (event->type() == QEvent::Close)
        abortRequest();
    return TfrmBase::event(event);
}

void TfrmLogistics_Area::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    // Set before the work, so a later show neither reloads the provinces nor overwrites what the
    // user has typed since.
    m_shown = true;
    guard([this] {
        // Opening the empty select gives q_rows its fields before the first search.
        if (!q_rows->isOpen())
            q_rows->open();
        fillProvinces();
    });
    // A picking document hands over the row's trade.
    const QVariant trade = property("FTradeID");
    if (trade.isValid() && !trade.toString().isEmpty()) {
        FDistribution = property("FDistribution").toBool();
        RadioButton1->setChecked(true);
        cxTextEdit1->setText(trade.toString());
    }
}

// Returns the first column of the result, or an empty list when the query fails. It reuses
// q_lookup, so whatever an earlier query left there is gone after the call.
QStringList TfrmLogistics_Area::names(const QString &sql, const QVariantMap &params)
{
    QStringList result;
    if (!myQuery(q_lookup, sql, params))
        return result;
    for (int row = 0; row < q_lookup->recordCount(); ++row) {
        q_lookup->setCurrentRow(row);
        result << q_lookup->value(0).toString();
    }
    return result;
}

void TfrmLogistics_Area::fillCombo(QComboBox *box, const QStringList &items)
{
    // Blocks the signals of clearing and filling, so that a refill does not look like a user's
    // choice.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    // Adding items to an empty combo box selects the first one; going back to -1 leaves the choice
    // to the user.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void TfrmLogistics_Area::fillProvinces()
{
    fillCombo(cxComboBox1, names(QStringLiteral("select name from zu_area where type=2 order by id"), {}));
}

// Area rows form a tree through parent_id: type 2 holds the provinces, type 3 the cities and type
// 4 the districts. The district list is emptied because it belonged to the previously chosen city.
void TfrmLogistics_Area::provinceChosen()
{
    fillCombo(cxComboBox2,
              names(QStringLiteral("select name from zu_area where type=3 and parent_id in "
                                   "(select id from zu_area where type=2 and name=:province) order by id"),
                    {{QStringLiteral("province"), cxComboBox1->currentText()}}));
    fillCombo(cxComboBox3, {});
}

// The city is looked up inside the chosen province, so an equally named city elsewhere does not
// add its districts.
void TfrmLogistics_Area::cityChosen()
{
    fillCombo(cxComboBox3,
              names(QStringLiteral("select name from zu_area where type=4 and parent_id in "
                                   "(select id from zu_area where type=3 and name=:city and parent_id in "
                                   "(select id from zu_area where type=2 and name=:province)) order by id"),
                    {{QStringLiteral("city"), cxComboBox2->currentText()},
                     {QStringLiteral("province"), cxComboBox1->currentText()}}));
}

// Just the editors of the chosen source can be typed in. The disabled boxes still receive the
// order's address and are read by the search.
void TfrmLogistics_Area::sourceChosen()
{
    const bool byTrade = RadioButton1->isChecked();
    cxTextEdit1->setEnabled(byTrade);
    cxComboBox1->setEnabled(!byTrade);
    cxComboBox2->setEnabled(!byTrade);
    cxComboBox3->setEnabled(!byTrade);
}

// Four city ids are replaced by another id for the search, for example 110100 by 110000. Any other
// id, the empty one included, comes back unchanged.
QString TfrmLogistics_Area::searchCityId(const QString &cityId)
{
    static const QHash<QString, QString> municipalities{
        {QStringLiteral("110100"), QStringLiteral("110000")},
        {QStringLiteral("120100"), QStringLiteral("120000")},
        {QStringLiteral("310100"), QStringLiteral("310000")},
        {QStringLiteral("500100"), QStringLiteral("500000")}};
    return municipalities.value(cityId, cityId);
}

// Removes the em marks in three spellings, one of them with a backslash before the slash. With
// lineBreaks, both spellings of the br mark become newlines; without it they stay in the text.
QString TfrmLogistics_Area::cleanText(const QString &text, bool lineBreaks)
{
    QString clean = text;
    for (const QString &tag : {QStringLiteral("<em>"), QStringLiteral("<\\/em>"), QStringLiteral("</em>")})
        clean.remove(tag);
    if (lineBreaks) {
        clean.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
        clean.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    }
    return clean;
}

void TfrmLogistics_Area::cxButton1Click()
{
    if (RadioButton1->isChecked()) {
        // The aliases give both statements the same three column names, so the code below reads
        // either table alike.
        const QString sql = FDistribution
                                ? QStringLiteral("select state receiver_state,city receiver_city,"
                                                 "district receiver_district from fx_PurchaseOrder where id=:id")
                                : QStringLiteral("select receiver_state,receiver_city,receiver_district "
                                                 "from tb_trade where tid=:id");
        const bool found =
            myQuery(q_lookup, sql, {{QStringLiteral("id"), cxTextEdit1->text()}}) && !q_lookup->isEmpty();
        // If the order is not found, all three boxes are emptied and no longer show the previous
        // order's address. The values must be copied now, because names() reuses q_lookup right
        // after.
        const auto put = [this, found](QComboBox *box, const char *field) {
            const QSignalBlocker blocker(box);
            box->setEditText(found ? q_lookup->value(QString::fromLatin1(field)).toString() : QString());
        };
        put(cxComboBox1, "receiver_state");
        put(cxComboBox2, "receiver_city");
        put(cxComboBox3, "receiver_district");
    }
    const QString city = cxComboBox2->currentText();
    // A city without a match gives an empty id, and the request is sent with that.
    const QStringList ids = names(QStringLiteral("select id from zu_area where type=3 and name=:city"),
                                  {{QStringLiteral("city"), city}});
    const QString cityId = searchCityId(ids.isEmpty() ? QString() : ids.first());

    // post() runs an event loop in which this window may be deleted, so the pointer is checked
    // before any member is touched again.
    const QPointer<TfrmLogistics_Area> self(this);
    const QString reply = post(cityId, cxComboBox3->currentText());
    if (!self)
        return; // closed while the service answered
    showRows(reply);
}

// Sends the search and returns the body as text, blocking the caller but not the user interface.
// An empty result means that the request was cancelled, or that it failed and the message has
// already been shown.
QString TfrmLogistics_Area::post(const QString &cityId, const QString &district)
{
    // m_reply tracks a single reply, so an earlier one is cancelled before the field is taken
    // over.
    abortRequest();
    QString base = InstallSettings::current().courierSearchUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest request(QUrl(base + kSearchPath));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setTransferTimeout(TopClient::installedTimeoutMs());
    // Percent-encoding keeps special characters inside their value: an ampersand in the district
    // is sent as %26 and does not start a new form field.
    const QByteArray form = "cityIdHidden=" + QUrl::toPercentEncoding(cityId)
                            + "&keywordHidden=" + QUrl::toPercentEncoding(district);
    mySetIPProxy(m_http);

    const QPointer<TfrmLogistics_Area> self(this);
    QNetworkReply *reply = m_http->post(request, form);
    m_reply = reply;
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A finished reply emits no further signal, so entering the loop for it would wait forever.
    if (!reply->isFinished())
        loop.exec();
    if (!self)
        return {}; // the window and its manager (and with it the reply) are gone
    m_reply = nullptr;
    // From here the reply belongs to this function and is deleted on every return. This comes
    // after the check above, because a destroyed window has already deleted it.
    const std::unique_ptr<QNetworkReply> finished(reply);
    // Is 0 when no HTTP response arrived, so such errors skip the status branch below and show the
    // network error's own text.
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString failure;
    if (finished->error() == QNetworkReply::OperationCanceledError)
        return {}; // closed by the user: nothing to say
    // The first matching cause gives the message: a timeout, then a status outside 200 to 299,
    // then any other network error. A reply with status 503 therefore reads "HTTP错误 503". The
    // timeout message shows the address without its query part.
    if (finished->error() == QNetworkReply::TimeoutError)
        failure = QStringLiteral("请求超时: %1").arg(finished->url().toString(QUrl::RemoveQuery));
    else if (status != 0 && (status < 200 || status > 299))
        failure = QStringLiteral("HTTP错误 %1").arg(status);
    else if (finished->error() != QNetworkReply::NoError)
        failure = finished->errorString();
    if (!failure.isEmpty()) {
        MessageBox::error(this, failure);
        return {};
    }
    return QString::fromUtf8(finished->readAll());
}

// Does nothing when no request is waiting, because post() resets m_reply as soon as its loop has
// ended.
void TfrmLogistics_Area::abortRequest()
{
    if (m_reply)
        m_reply->abort();
}

void TfrmLogistics_Area::showRows(const QString &reply)
{
    q_rows->open(); // the earlier rows go
    RichEdit1->clear();
    if (reply.isEmpty())
        return; // the failure was shown already
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = error.error != QJsonParseError::NoError ? error.errorString()
                                                                        : QStringLiteral("不是JSON对象");
        MessageBox::error(this, QStringLiteral("快递网点信息无法解析: %1").arg(reason));
        return;
    }
    // A missing or differently typed member turns into an empty object or array, so such a reply
    // leaves the grid empty without a message.
    const QJsonObject pager = document.object().value(QStringLiteral("pager")).toObject();
    const QJsonArray outlets = pager.value(QStringLiteral("result")).toArray();
    for (const QJsonValue &value : outlets) {
        const QJsonObject outlet = value.toObject();
        q_rows->append();
        for (const auto &column : kColumns) {
            const QString text = outlet.value(column.first).toString();
            // Company name and telephone are stored exactly as received. The other columns lose
            // their em marks, and workArea also gets real line breaks for the text box.
            const bool kept =
                column.first == QLatin1String("companyName") || column.first == QLatin1String("tel");
            q_rows->setValue(column.first,
                             kept ? text : cleanText(text, column.first == QLatin1String("workArea")));
        }
        q_rows->post();
    }
    q_rows->first();
    // Called directly so that the text box is filled even if first() does not change the current
    // row.
    rowChanged();
}

// Runs for every change of the current row and after each search. The district is taken from the
// box as it stands now, so editing it changes what the next selected row highlights.
void TfrmLogistics_Area::rowChanged()
{
    RichEdit1->clear();
    if (!q_rows->isOpen() || q_rows->isEmpty())
        return;
    const QVariant area = q_rows->value(QStringLiteral("workArea"));
    if (area.isNull())
        return;
    RichEdit1->setPlainText(area.toString());
    const QString district = cxComboBox3->currentText();
    // This return is essential: an empty string is found at every position and has length 0, so
    // the loop below would never advance.
    if (district.isEmpty())
        return;
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    // Read back from the editor, so that the positions found match those of its document.
    const QString text = RichEdit1->toPlainText();
    // Marks each occurrence and continues behind it. In "东城区、西城区" the district "西城区" is found at
    // 4, characters 4 to 6 turn red, and the search from 7 returns -1 and ends the loop.
    for (qsizetype at = text.indexOf(district); at >= 0;
         at = text.indexOf(district, at + district.size())) {
        QTextCursor cursor(RichEdit1->document());
        cursor.setPosition(int(at));
        // KeepAnchor leaves the start in place, so the cursor selects the district and the merged
        // format colours just that part.
        cursor.setPosition(int(at + district.size()), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(red);
    }
}
