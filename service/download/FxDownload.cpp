/*
 * Downloads a shop's distribution data (purchase orders, discounts, product lines, products,
 * cooperations and grades) from the platform and mirrors it in the fx_ tables. Functions ending in
 * Description build a FetchDescription that names the request, the fields to read and the target
 * table, and PagedFetch carries it out. Where a record brings child rows, prepareRow gathers them
 * into row.extra and afterWrite stores them with the record, so both callbacks must agree on the
 * type held there. install hooks the downloads into a DownloadRun, whose work builds a fresh
 * FxDownload for each call.
 */
#include "service/download/FxDownload.h"

#include "common/AppError.h"
#include "service/AppFormats.h"
#include "service/download/DownloadHost.h"
#include "service/download/DownloadRun.h"
#include "service/download/ReplyDocument.h"

namespace {


// The pieces are not trimmed, so a blank after a comma would become part of a column name.
// Adjacent literals join without a separator: a list that goes on in the next literal needs its
// comma at the end of the first.
QStringList split(const char *columns)
{
    return QString::fromLatin1(columns).split(QLatin1Char(','));
}

// A missing column and a null value both give an empty string, so a caller cannot tell them apart.
QString text(const QVariantMap &row, const QString &column)
{
    return row.value(column).toString();
}

// ---- purchase orders

ReplyFields orderFields()
{
    using F = ReplyField;
    // These are the fields at the top level of an order. The remaining columns of orderTable,
    // those of the receiver and fulladdress, are added by prepareRow in ordersDescription.
    ReplyFields fields;
    for (const QString &name :
         split("fenxiao_id,supplier_memo,pay_type,trade_type,distributor_from,id,status,"
               "buyer_nick,memo,tc_order_id,shipping,logistics_company_name,logistics_id,"
               "supplier_from,supplier_username,distributor_username,alipay_no,"
               "snapshot_url,dbstatus"))
        fields.append(ReplyField(name));
    for (const QString &name : split("created,pay_time,consign_time,modified"))
        fields.append({name, F::DateTime});
    for (const QString &name : split("total_fee,post_fee,distributor_payment"))
        fields.append({name, F::Money});
    return fields;
}

ReplyFields receiverFields()
{
    // The receiver's name is stored as rece_name; the other fields keep their names. None of the
    // resulting names occurs in orderFields, so copying them into the order overwrites nothing.
    ReplyFields fields{{QStringLiteral("name"), ReplyField::Text, QStringLiteral("rece_name")}};
    for (const QString &name : split("phone,mobile_phone,address,district,city,state,zip"))
        fields.append(ReplyField(name));
    return fields;
}

MirrorTable::Description orderTable()
{
    // The braces hold, in this order, the table name, the key columns, the columns of a new row
    // and the columns refreshed on an existing one. For an order stored before, the refresh covers
    // logistics, amounts, times, status and rece_name; the other address columns, fulladdress and
    // the memos are not in that list.
    return {
        QStringLiteral("fx_PurchaseOrder"),
        {QStringLiteral("fenxiao_id")},
        split(
            "fenxiao_id,supplier_memo,pay_type,trade_type,distributor_from,id,status,buyer_nick,memo,"
            "tc_order_id,rece_name,phone,mobile_phone,address,district,city,state,zip,fulladdress,shipping,"
            "logistics_company_name,logistics_id,supplier_from,supplier_username,distributor_username,"
            "created,alipay_no,total_fee,post_fee,distributor_payment,snapshot_url,pay_time,consign_time,"
            "modified,dbstatus"),
        split("logistics_company_name,logistics_id,rece_name,alipay_no,snapshot_url,total_fee,post_fee,"
              "distributor_payment,pay_time,consign_time,modified,status"),
        {}};
}

ReplyFields lineFields()
{
    using F = ReplyField;
    ReplyFields fields;
    for (const QString &name :
         split("fenxiao_id,status,id,tc_order_id,sku_id,old_sku_properties,item_id,"
               "item_outer_id,sku_outer_id,sku_properties,title,snapshot_url,dbstatus"))
        fields.append(ReplyField(name));
    fields.append({QStringLiteral("created"), F::DateTime});
    for (const QString &name : split("refund_fee,num,price,total_fee,distributor_payment,buyer_payment"))
        fields.append({name, F::Money});
    return fields;
}

MirrorTable::Description lineTable()
{
    // The key is the line's own fenxiao_id. pfenxiao_id holds the number of the order it belongs
    // to; lineFields does not read it, and prepareRow in ordersDescription fills it in.
    return {
        QStringLiteral("fx_SubPurchaseOrder"),
        {QStringLiteral("fenxiao_id")},
        split("pfenxiao_id,fenxiao_id,status,id,refund_fee,tc_order_id,sku_id,old_sku_properties,item_id,"
              "item_outer_id,sku_outer_id,sku_properties,num,title,price,snapshot_url,created,total_fee,"
              "distributor_payment,buyer_payment,dbstatus"),
        split("distributor_payment,buyer_payment,status"),
        {}};
}

// ---- master data

MirrorTable::Description productCatTable()
{
    // The key pairs id with nick, so the rows of several shops can share the table. nick is not
    // read from the reply but comes from shopNick().
    return {
        QStringLiteral("fx_ProductCat"),
        {QStringLiteral("id"), QStringLiteral("nick")},
        split("nick,id,retail_low_percent,retail_high_percent,cost_percent_agent,cost_percent_dealer,name,"
              "product_num"),
        split("retail_low_percent,retail_high_percent,cost_percent_agent,cost_percent_dealer,name"),
        {}};
}

ReplyFields productFields()
{
    using F = ReplyField;
    ReplyFields fields;
    // properties has no column in productTable. It is read because afterWrite in
    // productsDescription decides by it whether the product needs a SKU row of its own.
    for (const QString &name : split("category_id,city,is_authz,postage_id,postage_type,pid,productcat_id,"
                                     "outer_id,status,name,trade_type,properties,property_alias,prov"))
        fields.append(ReplyField(name));
    for (const QString &name : split("alarm_number,items_count,quantity,orders_count"))
        fields.append({name, F::Integer});
    for (const QString &name :
         split("cost_price,dealer_cost_price,retail_price_high,retail_price_low,standard_price"))
        fields.append({name, F::Money});
    for (const QString &name : split("created,modified"))
        fields.append({name, F::DateTime});
    for (const QString &name : split("have_invoice,have_guarantee"))
        fields.append({name, F::Flag});
    return fields;
}

MirrorTable::Description productTable()
{
    const QStringList insert = split(
        "nick,alarm_number,category_id,city,cost_price,dealer_cost_price,created,modified,have_invoice,"
        "have_guarantee,is_authz,items_count,postage_id,postage_type,pid,productcat_id,outer_id,quantity,"
        "retail_price_high,retail_price_low,standard_price,status,name,orders_count,trade_type");
    // Starts as a copy of the insert list: 25 columns less the two key columns and trade_type
    // leave 22 to refresh. A column added to the insert list is therefore refreshed too, unless it
    // is also named below.
    QStringList update = insert;
    for (const char *kept : {"nick", "pid", "trade_type"})
        update.removeOne(QString::fromLatin1(kept));
    return {
        QStringLiteral("fx_Product"), {QStringLiteral("pid"), QStringLiteral("nick")}, insert, update, {}};
}

ReplyFields skuFields()
{
    using F = ReplyField;
    // pid, the other half of the key in skuTable, is not among these fields; skusDescription adds
    // it as a constant.
    return {{QStringLiteral("id")},
            {QStringLiteral("name")},
            {QStringLiteral("standard_price"), F::Money},
            {QStringLiteral("properties")},
            {QStringLiteral("cost_price"), F::Money},
            {QStringLiteral("dealer_cost_price"), F::Money},
            {QStringLiteral("outer_id")},
            {QStringLiteral("quantity"), F::Integer}};
}

// commodity_code is the client's mapping: never written here.
MirrorTable::Description skuTable()
{
    return {QStringLiteral("fx_Sku"),
            {QStringLiteral("pid"), QStringLiteral("id")},
            split("pid,id,name,standard_price,properties,cost_price,dealer_cost_price,outer_id,quantity"),
            split("name,standard_price,properties,cost_price,dealer_cost_price,outer_id,quantity"),
            {}};
}

ReplyFields cooperationFields()
{
    using F = ReplyField;
    // Two fields differ from the columns of cooperationTable. product_line is read here but goes
    // to fx_product_line, one row per entry, and auth_payway is missing here because prepareRow
    // joins it from nested elements.
    ReplyFields fields;
    for (const QString &name :
         split("cooperate_id,distributor_id,distributor_nick,status,supplier_id,supplier_nick,trade_type"))
        fields.append(ReplyField(name));
    fields.append({QStringLiteral("grade_id"), F::Integer});
    fields.append({QStringLiteral("start_date"), F::DateTime});
    fields.append({QStringLiteral("end_date"), F::DateTime});
    // Read whole: the list is taken apart before any entry is cut, so no id is stored truncated.
    fields.append({QStringLiteral("product_line"), F::List});
    return fields;
}

MirrorTable::Description cooperationTable()
{
    return {
        QStringLiteral("fx_Cooperation"),
        {QStringLiteral("cooperate_id")},
        split(
            "cooperate_id,distributor_id,distributor_nick,grade_id,start_date,end_date,status,supplier_id,"
            "supplier_nick,trade_type,auth_payway"),
        split("grade_id,trade_type,start_date,end_date,auth_payway"),
        {}};
}

MirrorTable::Description productLineTable()
{
    // Both columns form the key, so an existing pair has nothing to refresh and the update list is
    // empty.
    return {QStringLiteral("fx_product_line"),
            {QStringLiteral("cooperate_id"), QStringLiteral("ProductCat_id")},
            {QStringLiteral("cooperate_id"), QStringLiteral("ProductCat_id")},
            {},
            {}};
}

MirrorTable::Description gradeTable()
{
    return {QStringLiteral("fx_grade"),
            {QStringLiteral("grade_id"), QStringLiteral("nick")},
            split("nick,grade_id,name,created,modified"),
            split("name,created,modified"),
            {}};
}

MirrorTable::Description discountTable()
{
    return {QStringLiteral("fx_discount"),
            {QStringLiteral("discount_id"), QStringLiteral("nick")},
            split("nick,discount_id,name,created,modified"),
            split("name,created,modified"),
            {}};
}

MirrorTable::Description discountDetailTable()
{
    // The table has no nick column; a detail is tied to its discount by discount_id, which
    // discountDetailsDescription supplies as a constant.
    return {
        QStringLiteral("fx_discount_detail"),
        {QStringLiteral("discount_id"), QStringLiteral("detail_id")},
        split("discount_id,detail_id,discount_type,discount_value,created,modified,target_id,target_name,"
              "target_type"),
        split("discount_type,discount_value,created,modified,target_id,target_name,target_type"),
        {}};
}

ReplyFields distributorFields()
{
    ReplyFields fields;
    for (const QString &name : split("distributor_id,distributor_name,full_name,category_id,alipay_account,"
                                     "contact_person,email,mobile_phone,phone,shop_web_link,starts"))
        fields.append(ReplyField(name));
    fields.append({QStringLiteral("level"), ReplyField::Integer});
    fields.append({QStringLiteral("appraise"), ReplyField::Integer});
    return fields;
}

MirrorTable::Description distributorTable()
{
    return {
        QStringLiteral("fx_Distributor"),
        {QStringLiteral("distributor_id"), QStringLiteral("nick")},
        split("nick,distributor_id,distributor_name,full_name,category_id,level,appraise,alipay_account,"
              "contact_person,email,mobile_phone,phone,shop_web_link,starts"),
        split("distributor_name,full_name,category_id,level,appraise,alipay_account,contact_person,email,"
              "mobile_phone,phone,shop_web_link,starts"),
        {}};
}

MirrorTable::Description itemRecordTable()
{
    // One row stands for a distributor, a product and a shop. item_id is outside the key, so a
    // later record for the same three replaces the item stored before.
    return {QStringLiteral("fx_ItemRecord"),
            {QStringLiteral("distributor_id"), QStringLiteral("product_id"), QStringLiteral("nick")},
            split("nick,distributor_id,item_id,product_id,created,modified,trade_type"),
            split("item_id,created,modified,trade_type"),
            {}};
}

// What a record brought with it from its own requests.
struct ProductExtra
{
    QList<FetchedRow> skus;
};
// Gathered by prepareRow in cooperationsDescription and stored by its afterWrite. The distributors
// and item records stay empty unless down_17_1 is on.
struct CooperationExtra
{
    // The pieces as productLinePieces returns them, last entry first; they are cleaned only when
    // written.
    QStringList productLines;
    QList<FetchedRow> distributors;
    QList<FetchedRow> itemRecords;
};
struct DiscountExtra
{
    QList<FetchedRow> details;
};

} // namespace

// Gives the code sent in the status filter, which is the enumerator's name without its leading P:
// PTRADE_CLOSED becomes TRADE_CLOSED. The switch has no default, so a compiler can warn about an
// enumerator left out; a value outside the enumeration gives a null string.
QString purchaseStatusCode(TPurchase_Status status)
{
    switch (status) {
    case TPurchase_Status::PWAIT_SELLER_SEND_GOODS: return QStringLiteral("WAIT_SELLER_SEND_GOODS");
    case TPurchase_Status::PWAIT_SELLER_CONFIRM_PAY: return QStringLiteral("WAIT_SELLER_CONFIRM_PAY");
    case TPurchase_Status::PWAIT_BUYER_PAY: return QStringLiteral("WAIT_BUYER_PAY");
    case TPurchase_Status::PWAIT_BUYER_CONFIRM_GOODS: return QStringLiteral("WAIT_BUYER_CONFIRM_GOODS");
    case TPurchase_Status::PTRADE_FOR_PAY: return QStringLiteral("TRADE_FOR_PAY");
    case TPurchase_Status::PTRADE_REFUNDING: return QStringLiteral("TRADE_REFUNDING");
    case TPurchase_Status::PTRADE_FINISHED: return QStringLiteral("TRADE_FINISHED");
    case TPurchase_Status::PTRADE_CLOSED: return QStringLiteral("TRADE_CLOSED");
    }
    return {};
}

// The tables are bound to the connection that the host returns at this moment, which is why the
// work set by install creates its FxDownload when it is called and not earlier.
FxDownload::FxDownload(DownloadHost &host) : m_host(host), m_tables(host.database()) {}

FxDownload::~FxDownload() = default;

void FxDownload::install(DownloadRun &run, DownloadHost &host)
{
    using S = TPurchase_Status;
    // Option 6 covers two statuses and therefore makes two passes over the same window; the other
    // options here make one.
    const QList<QPair<int, QList<S>>> orders{{6, {S::PWAIT_SELLER_SEND_GOODS, S::PTRADE_FOR_PAY}},
                                             {7, {S::PWAIT_BUYER_CONFIRM_GOODS}},
                                             {8, {S::PTRADE_FINISHED}},
                                             {9, {S::PTRADE_CLOSED}},
                                             {13, {S::PTRADE_REFUNDING}}};
    for (const auto &[option, statuses] : orders) {
        // The callable outlives install, so it keeps its own copy of statuses. host is held by
        // reference and must live as long as the run can call this.
        run.setWork(option, [&host, statuses](const QDateTime &from, const QDateTime &to) {
            FxDownload fx(host);
            for (const S status : statuses) {
                if (host.stopRequested())
                    return;
                // The result is not looked at: a status that fails does not keep the next one from
                // being downloaded, only a stop does.
                fx.DownloadFxOrders(status, 1, from, to);
            }
        });
    }
    run.setWork(17, [&host](const QDateTime &, const QDateTime &) {
        FxDownload fx(host);
        int userType = 0;
        // The steps below run only for user_type 2. A failed request, or a reply without a type,
        // ends the option here as well.
        if (!fx.GetFenxiaoUserType(userType) || userType != 2)
            return;
        // The lambdas may hold fx by reference because they are called and destroyed before it
        // goes out of scope.
        const std::function<bool()> steps[] = {
            [&] { return fx.DownloadFxDiscounts(); }, [&] { return fx.DownloadFxProductCats(); },
            [&] { return fx.DownloadFxProducts(1); }, [&] { return fx.DownloadFxCooperations(1); },
            [&] { return fx.DownloadFxGrades(); }};
        for (const auto &step : steps) {
            if (host.stopRequested())
                return;
            // As with the orders, a step that fails does not hold back those after it.
            step();
        }
    });
}

QVariantMap FxDownload::shopNick() const
{
    // Tags rows with the shop they were downloaded for. The tables whose key includes nick depend
    // on it, so a description for such a table must set it as its constants.
    return {{QStringLiteral("nick"), ReplyDocument::textValue(m_host.currentNick())}};
}

QList<FetchedRow> FxDownload::collect(const FetchDescription &routine)
{
    // Returns the rows for the caller to store with their parent record. The outcome of the fetch
    // is not passed on: after a failure the caller gets what rows holds by then, possibly nothing.
    QList<FetchedRow> rows;
    PagedFetch(m_host, routine).collect(1, rows);
    return rows;
}

void FxDownload::writeAll(const std::optional<MirrorTable::Description> &description,
                          const QList<FetchedRow> &rows)
{
    // Without a table there is nowhere to store the rows, so the call does nothing.
    if (!description)
        return;
    for (const FetchedRow &row : rows)
        m_tables[*description].upsert(row.values);
}

// ---- purchase orders

FetchDescription FxDownload::ordersDescription(TPurchase_Status status, const QDateTime &from,
                                               const QDateTime &to)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.orders.get");
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 50;
    // The window is matched against the creation time. An order created before from is not asked
    // for, even if it reached this status inside the window.
    routine.filters = {{QStringLiteral("start_created"), AppFormats::formatDateTime(from)},
                       {QStringLiteral("end_created"), AppFormats::formatDateTime(to)},
                       {QStringLiteral("status"), purchaseStatusCode(status)}};
    routine.listElement = QStringLiteral("purchase_orders");
    routine.rowFields = orderFields();
    routine.table = orderTable();
    routine.progressWords = QStringLiteral("正在下载分销订单.第");
    routine.endLine = QStringLiteral("本次分销订单下载完成!");
    // The order's lines are read with it and written in its savepoint: an order is all or nothing.
    routine.prepareRow = [this](FetchedRow &row) {
        QVariantMap &order = row.values;
        const QDomElement receiver = row.element.firstChildElement(QStringLiteral("receiver"));
        // The receiver is a nested element with fields of its own, so it is read separately and
        // then flattened into the order.
        const QVariantMap address = ReplyDocument::readRow(receiver, receiverFields());
        for (auto it = address.cbegin(); it != address.cend(); ++it)
            order.insert(it.key(), it.value());
        // Needs the receiver's fields, so it must stay behind the copy loop. The parts are joined
        // without a separator and a missing one adds nothing: state A, city B, no district and
        // address C give ABC.
        order.insert(QStringLiteral("fulladdress"),
                     text(order, QStringLiteral("state")) + text(order, QStringLiteral("city")) +
                         text(order, QStringLiteral("district")) + text(order, QStringLiteral("address")));
        const QString fenxiaoId = text(order, QStringLiteral("fenxiao_id"));
        m_host.addLog(QStringLiteral("分销订单流水号:") + fenxiaoId + QLatin1Char(' ') +
                          text(order, QStringLiteral("id")) + QStringLiteral("  ") +
                          text(order, QStringLiteral("status")),
                      DownloadHost::Progress);
        QList<QVariantMap> lines = ReplyDocument::readRows(
            row.element.firstChildElement(QStringLiteral("sub_purchase_orders")), lineFields());
        for (QVariantMap &line : lines) {
            // Links the line to its order. The value is taken from the order as it stands, not
            // turned into text first, so that both rows carry the same number.
            line.insert(QStringLiteral("pfenxiao_id"), order.value(QStringLiteral("fenxiao_id")));
            m_host.addLog(QStringLiteral("　　　　　分销子订单流水号:") +
                              text(line, QStringLiteral("fenxiao_id")) + QLatin1Char(' ') +
                              text(line, QStringLiteral("id")) + QLatin1Char(' ') +
                              text(line, QStringLiteral("status")),
                          DownloadHost::Progress);
        }
        // From here on extra holds a QList<QVariantMap>. The casts in afterWrite and writeAll must
        // name exactly this type, otherwise std::any_cast throws.
        row.extra = lines;
        return true;
    };
    routine.afterWrite = [this](const FetchedRow &row) {
        for (const QVariantMap &line : std::any_cast<const QList<QVariantMap> &>(row.extra))
            m_tables[lineTable()].upsert(line);
    };
    // A page's orders in one statement and their lines in another.
    routine.writeAll = [this](const QList<FetchedRow> &rows) {
        // The lines of several orders end up in one flat list; the pfenxiao_id set in prepareRow
        // is what still ties them to their orders.
        QList<QVariantMap> orders;
        QList<QVariantMap> lines;
        orders.reserve(rows.size());
        for (const FetchedRow &row : rows) {
            orders.append(row.values);
            lines.append(std::any_cast<const QList<QVariantMap> &>(row.extra));
        }
        // Orders go before lines, as when they are written one by one with afterWrite. A change to
        // what an order stores has to be made in both ways of writing.
        m_tables[orderTable()].upsertAll(orders);
        m_tables[lineTable()].upsertAll(lines);
    };
    return routine;
}

bool FxDownload::DownloadFxOrders(TPurchase_Status status, int page, const QDateTime &from,
                                  const QDateTime &to)
{
    // The callbacks in the description capture this, so it is used up within the call and not
    // kept.
    return PagedFetch(m_host, ordersDescription(status, from, to)).run(page);
}

// ---- user type

bool FxDownload::GetFenxiaoUserType(int &userType)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.login.user.get");
    routine.rowElement = QStringLiteral("login_user");
    routine.rowFields = {{QStringLiteral("user_type")}};
    bool found = false;
    // The value is parsed into a local first, so userType changes only when a type was found;
    // otherwise the caller keeps what it passed in, 0 in install.
    int type = 0;
    routine.prepareRow = [&](FetchedRow &row) {
        const QString value = text(row.values, QStringLiteral("user_type")).trimmed();
        bool ok = false;
        // The whole trimmed text must be a number: " 2 " gives 2, while "2a" or an empty value
        // throws.
        type = value.toInt(&ok);
        if (!ok)
            throw AppError(QStringLiteral("user_type 的值不是数字: ") + value);
        found = true;
        return true;
    };
    const bool result = PagedFetch(m_host, routine).run();
    if (found)
        userType = type;
    // A request can succeed without bringing a login_user row, so success also requires that
    // prepareRow has seen one.
    return result && found;
}

// ---- discounts

FetchDescription FxDownload::discountsDescription()
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.discounts.get");
    routine.listElement = QStringLiteral("discounts");
    routine.rowFields = {{QStringLiteral("discount_id")},
                         {QStringLiteral("name")},
                         {QStringLiteral("created"), ReplyField::DateTime},
                         {QStringLiteral("modified"), ReplyField::DateTime}};
    routine.table = discountTable();
    routine.constants = shopNick();
    routine.startLine = QStringLiteral("正在下载【获取折扣信息】...");
    routine.endLine = QStringLiteral("本次【获取折扣信息】下载完成!");
    // A failed detail request is its own red line; the discount is still stored.
    routine.prepareRow = [this](FetchedRow &row) {
        // Costs one more request per discount, made before the discount is written, so that its
        // details are at hand when afterWrite runs.
        row.extra = DiscountExtra{
            collect(discountDetailsDescription(text(row.values, QStringLiteral("discount_id"))))};
        return true;
    };
    routine.afterWrite = [this](const FetchedRow &row) {
        writeAll(discountDetailTable(), std::any_cast<const DiscountExtra &>(row.extra).details);
    };
    return routine;
}

FetchDescription FxDownload::discountDetailsDescription(const QString &discountId)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.discounts.get");
    // The method is the same as for the list of discounts; these two filters narrow it to one
    // discount and ask for its details.
    routine.filters = {{QStringLiteral("discount_id"), discountId},
                       {QStringLiteral("ext_fields"), QStringLiteral("DETAIL")}};
    // Only the first discount of the reply is read.
    routine.listElement = QStringLiteral("discounts/discount/details");
    routine.rowFields = {{QStringLiteral("detail_id")},
                         {QStringLiteral("discount_type")},
                         {QStringLiteral("discount_value"), ReplyField::Integer},
                         {QStringLiteral("created"), ReplyField::DateTime},
                         {QStringLiteral("modified"), ReplyField::DateTime},
                         {QStringLiteral("target_id")},
                         {QStringLiteral("target_name")},
                         {QStringLiteral("target_type")}};
    routine.table = discountDetailTable();
    routine.startLine = QStringLiteral("正在下载【获取折扣详细信息】...");
    routine.endLine = QStringLiteral("本次【获取折扣详细信息】下载完成!");
    // The fields above do not include the discount's id, but the key of fx_discount_detail needs
    // it.
    routine.constants = {{QStringLiteral("discount_id"), ReplyDocument::textValue(discountId)}};
    return routine;
}

bool FxDownload::DownloadFxDiscounts()
{
    return PagedFetch(m_host, discountsDescription()).run();
}

bool FxDownload::DownloadFxDiscountDetails(const QString &discountId)
{
    // Runs the description by itself, so the rows go to the table named in it. Under
    // DownloadFxDiscounts the same rows are collected and written by the discount's afterWrite.
    return PagedFetch(m_host, discountDetailsDescription(discountId)).run();
}

// ---- product lines

FetchDescription FxDownload::productCatsDescription()
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.productcats.get");
    routine.listElement = QStringLiteral("productcats");
    routine.rowFields = {{QStringLiteral("id")},
                         {QStringLiteral("retail_low_percent"), ReplyField::Money2},
                         {QStringLiteral("retail_high_percent"), ReplyField::Money2},
                         {QStringLiteral("cost_percent_agent"), ReplyField::Money2},
                         {QStringLiteral("cost_percent_dealer"), ReplyField::Money2},
                         {QStringLiteral("name")},
                         {QStringLiteral("product_num"), ReplyField::Integer}};
    routine.table = productCatTable();
    routine.constants = shopNick();
    routine.startLine = QStringLiteral("正在下载【产品线列表】...");
    routine.endLine = QStringLiteral("本次【产品线列表】下载完成!");
    return routine;
}

bool FxDownload::DownloadFxProductCats()
{
    return PagedFetch(m_host, productCatsDescription()).run();
}

// ---- products and their SKUs

FetchDescription FxDownload::productsDescription()
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.products.get");
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 20;
    routine.listElement = QStringLiteral("products");
    routine.rowFields = productFields();
    routine.table = productTable();
    routine.constants = shopNick();
    routine.progressWords = QStringLiteral("正在下载【产品列表】.第");
    routine.endLine = QStringLiteral("本次【产品列表】下载完成!");
    // A failed SKU request is its own red line; the product is still stored and the next follows.
    routine.prepareRow = [this](FetchedRow &row) {
        const QString pid = text(row.values, QStringLiteral("pid"));
        m_host.addLog(pid + QLatin1Char(' ') + text(row.values, QStringLiteral("name")),
                      DownloadHost::Progress);
        // Costs one more request per product: a full page of 20 products leads to 20 SKU fetches
        // on top of the page itself.
        row.extra = ProductExtra{collect(skusDescription(pid))};
        return true;
    };
    routine.afterWrite = [this](const FetchedRow &row) {
        writeAll(skuTable(), std::any_cast<const ProductExtra &>(row.extra).skus);
        // A product without SKU properties is its own SKU: id = pid, an empty name.
        const QVariantMap &product = row.values;
        // Example: pid 100 with no properties gets a row with pid 100, id 100 and the product's
        // own prices and quantity. With properties set, only the fetched SKUs are stored.
        if (!text(product, QStringLiteral("properties")).isEmpty())
            return;
        QVariantMap own;
        own.insert(QStringLiteral("pid"), product.value(QStringLiteral("pid")));
        own.insert(QStringLiteral("id"), product.value(QStringLiteral("pid")));
        own.insert(QStringLiteral("name"), QStringLiteral(""));
        own.insert(QStringLiteral("properties"), QStringLiteral(""));
        // These columns have the same names in fx_Product and fx_Sku, so the product's values can
        // be passed on unchanged.
        for (const char *column :
             {"standard_price", "cost_price", "dealer_cost_price", "outer_id", "quantity"})
            own.insert(QString::fromLatin1(column), product.value(QString::fromLatin1(column)));
        // Comes after the fetched SKUs, so if one of them already has id = pid, this row meets the
        // same key and refreshes it with the product's values.
        m_tables[skuTable()].upsert(own);
    };
    return routine;
}

FetchDescription FxDownload::skusDescription(const QString &pid)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.product.skus.get");
    routine.filters = {{QStringLiteral("product_id"), pid}};
    routine.listElement = QStringLiteral("skus");
    routine.rowFields = skuFields();
    routine.table = skuTable();
    // Gives the fetched rows the pid half of the key in fx_Sku.
    routine.constants = {{QStringLiteral("pid"), ReplyDocument::textValue(pid)}};
    routine.prepareRow = [this](FetchedRow &row) {
        m_host.addLog(QString(14, QLatin1Char(' ')) + text(row.values, QStringLiteral("id")) +
                          QLatin1Char(' ') + text(row.values, QStringLiteral("name")),
                      DownloadHost::Progress);
        return true;
    };
    return routine;
}

bool FxDownload::DownloadFxProducts(int page)
{
    return PagedFetch(m_host, productsDescription()).run(page);
}

bool FxDownload::DownloadFxSkus(const QString &pid)
{
    // Stores the SKUs of the reply only. The row with id = pid for a product without properties
    // belongs to DownloadFxProducts.
    return PagedFetch(m_host, skusDescription(pid)).run();
}

// ---- cooperations, their product lines, distributors and item records

FetchDescription FxDownload::cooperationsDescription()
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.cooperation.get");
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 50;
    routine.listElement = QStringLiteral("cooperations");
    routine.rowFields = cooperationFields();
    routine.table = cooperationTable();
    routine.progressWords = QStringLiteral("正在下载【合作分销关系】.第");
    routine.endLine = QStringLiteral("本次【合作分销关系】下载完成!");
    // Read once while the description is built, so the cooperations of one download are treated
    // alike even if the setting changes meanwhile.
    const bool withDistributors = m_host.options().down_17_1;
    routine.prepareRow = [this, withDistributors](FetchedRow &row) {
        // A comma follows each entry, including the last: entries A and B give "A,B,", and no
        // entry gives an empty text.
        QString payways;
        for (const QDomElement &payway :
             ReplyDocument::children(row.element.firstChildElement(QStringLiteral("auth_payway"))))
            payways += ReplyDocument::cleanText(payway.text()) + QLatin1Char(',');
        row.values.insert(QStringLiteral("auth_payway"), ReplyDocument::textValue(payways));
        CooperationExtra extra;
        // The categories are decided before the cooperation's own requests, as it is stored.
        extra.productLines = productLinePieces(text(row.values, QStringLiteral("product_line")));
        if (withDistributors) {
            extra.distributors =
                collect(distributorsDescription(text(row.values, QStringLiteral("distributor_nick"))));
            // A stop may have come during the distributor request. It then saves the second
            // request, and the cooperation goes on with an empty list of item records. The empty
            // product id leaves the records unrestricted by product.
            if (!m_host.stopRequested())
                extra.itemRecords =
                    collect(itemRecordsDescription(text(row.values, QStringLiteral("distributor_id")), {}));
        }
        row.extra = extra;
        return true;
    };
    routine.afterWrite = [this](const FetchedRow &row) {
        const auto &extra = std::any_cast<const CooperationExtra &>(row.extra);
        // These child rows are stored after the cooperation, and none of the writes needs another
        // request, since prepareRow has fetched what they use.
        writeProductLines(text(row.values, QStringLiteral("cooperate_id")), extra.productLines);
        writeAll(distributorTable(), extra.distributors);
        writeAll(itemRecordTable(), extra.itemRecords);
    };
    return routine;
}

bool FxDownload::DownloadFxCooperations(int page)
{
    return PagedFetch(m_host, cooperationsDescription()).run(page);
}

QStringList FxDownload::productLinePieces(const QString &productLines) const
{
    const QStringList listed = productLines.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList pieces;
    // Goes through the entries from last to first: "1,2,,3," is split into 1, 2, 3 and comes out
    // as 3, 2, 1. A stop ends the loop early, and the entries taken up to then are still returned
    // and stored.
    for (auto it = listed.crbegin(); it != listed.crend(); ++it) {
        if (m_host.stopRequested())
            break;
        pieces.append(*it);
    }
    return pieces;
}

// Each entry is cut on its own.
void FxDownload::writeProductLines(const QString &cooperateId, const QStringList &pieces)
{
    for (const QString &piece : pieces) {
        // Storing a pair that is already there changes nothing, so the same cooperation can be
        // downloaded repeatedly.
        m_tables[productLineTable()].upsert(
            {{QStringLiteral("cooperate_id"), ReplyDocument::textValue(cooperateId)},
             {QStringLiteral("ProductCat_id"), ReplyDocument::textValue(ReplyDocument::cleanText(piece))}});
    }
}

bool FxDownload::SaveFxProductLines(const QString &cooperateId, const QString &productLines)
{
    // Nothing to store counts as success, and no write is started for it.
    if (productLines.isEmpty())
        return true;
    const QStringList pieces = productLinePieces(productLines);
    // The whole list is handed over as a single row, so one call of the callback writes all the
    // pieces and the index is not needed. The pieces are picked beforehand, which keeps the stop
    // check out of the write.
    return PagedFetch::writeRows(m_host, 1, [&](qsizetype) { writeProductLines(cooperateId, pieces); });
}

FetchDescription FxDownload::distributorsDescription(const QString &nicks)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.distributors.get");
    // The cooperation download passes a single nick here, that of the cooperation's distributor.
    routine.filters = {{QStringLiteral("nicks"), nicks}};
    routine.listElement = QStringLiteral("distributors");
    routine.rowFields = distributorFields();
    routine.table = distributorTable();
    routine.constants = shopNick();
    routine.startLine = QStringLiteral("正在下载【分销商信息】...");
    routine.endLine = QStringLiteral("本次【分销商信息】下载完成!");
    return routine;
}

bool FxDownload::DownloadFxDistributors(const QString &nicks)
{
    return PagedFetch(m_host, distributorsDescription(nicks)).run();
}

FetchDescription FxDownload::itemRecordsDescription(const QString &distributorId, const QString &productId)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.distributor.items.get");
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 20;
    // An empty product id is left out of the request by the REST client.
    routine.filters = {{QStringLiteral("distributor_id"), distributorId},
                       {QStringLiteral("product_id"), productId}};
    routine.listElement = QStringLiteral("records");
    routine.rowFields = {{QStringLiteral("distributor_id")},
                         {QStringLiteral("item_id")},
                         {QStringLiteral("product_id")},
                         {QStringLiteral("created"), ReplyField::DateTime},
                         {QStringLiteral("modified"), ReplyField::DateTime},
                         {QStringLiteral("trade_type")}};
    routine.table = itemRecordTable();
    routine.constants = shopNick();
    routine.progressWords = QStringLiteral("正在下载【查询商品下载记录】.第");
    return routine;
}

bool FxDownload::DownloadFxItemRecords(const QString &distributorId, const QString &productId, int page)
{
    // An empty productId asks for the distributor's records across products, as the cooperation
    // download does.
    return PagedFetch(m_host, itemRecordsDescription(distributorId, productId)).run(page);
}

// ---- distributor grades

FetchDescription FxDownload::gradesDescription()
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.fenxiao.grades.get");
    routine.listElement = QStringLiteral("fenxiao_grades");
    // Read as Integer, like grade_id in cooperationFields, so that a cooperation's grade can be
    // matched with a row of fx_grade.
    routine.rowFields = {{QStringLiteral("grade_id"), ReplyField::Integer},
                         {QStringLiteral("name")},
                         {QStringLiteral("created"), ReplyField::DateTime},
                         {QStringLiteral("modified"), ReplyField::DateTime}};
    routine.table = gradeTable();
    routine.constants = shopNick();
    routine.startLine = QStringLiteral("正在下载【分销商等级】...");
    routine.endLine = QStringLiteral("本次【分销商等级】下载完成!");
    return routine;
}

bool FxDownload::DownloadFxGrades()
{
    return PagedFetch(m_host, gradesDescription()).run();
}
