/*
 * Runs a shop's background work on one thread: timers and single requests start registered
 * routines, which can use CallApi for the platform and the query helpers for the database. The
 * timer handlers stop their timer, check the closing and busy flags and execute the routine under
 * a Running guard and runGuarded, so its errors end up in the log. Stopping is cooperative: it
 * sets flags that a routine reads through isStopped, while shutdown also aborts the calls in
 * flight. Configuration is loaded on construction, but the query helpers return false until
 * ConnectDatabase has succeeded.
 */
#include "service/DownService.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "db/Database.h"
#include "db/SqlStatement.h"
#include "common/ServiceLog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>

#include <exception>

// Counts a run (or single download, or listing check) in progress and holds its busy flag; both
// are released however the run ends. Each keeps its own stop flag: runs nest on the one thread
// (one starts while another waits for a reply and ends before that one goes on), so the innermost
// run in progress is the one whose code is running, and a run started after "全部停止" cannot
// clear the stop of a run it interrupted.
class DownService::Running
{
public:
    Running(DownService &service, bool *busy = nullptr, bool stopped = false)
        : m_service(service), m_busy(busy), m_stopped(stopped)
    {
        if (m_busy)
            *m_busy = true;
        ++m_service.m_running;
        // Appended last, so the end of m_runs is the innermost run, which is the one isStopped
        // asks.
        m_service.m_runs.append(this);
    }
    ~Running()
    {
        m_service.m_runs.removeOne(this);
        if (m_busy)
            *m_busy = false;
        // The list and the busy flag are released before this, so a slot on idle finds the run
        // gone. With a single download nested in a download the count goes 2, 1, 0 and idle is
        // emitted once, at 0.
        if (--m_service.m_running == 0)
            emit m_service.idle();
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    bool stopped() const { return m_stopped; }
    void stop() { m_stopped = true; }

private:
    DownService &m_service;
    bool *m_busy;
    bool m_stopped;
};

DownService::DownService(QObject *parent)
    : QObject(parent), m_log(new ServiceLog(this)), m_network(new QNetworkAccessManager(this))
{
    m_timerDown = makeTimer(QStringLiteral("TimerDown"));
    m_timerCur = makeTimer(QStringLiteral("TimerCur"));
    m_timerUp = makeTimer(QStringLiteral("TimerUP"));
    m_timerAuto = makeTimer(QStringLiteral("TimerAuto"));
    m_autoUp = makeTimer(QStringLiteral("AutoUp"));

    connect(m_timerDown, &QTimer::timeout, this, [this] {
        // TimerDown and TimerCur share m_downloadBusy, so a full and a today's download exclude
        // each other, while an upload has its own flag. downloadRun is evaluated at each tick and
        // so picks up the routine registered by then.
        onRunTimer(m_timerDown, m_downloadBusy, downloadRun(false), QStringLiteral("手动下载"));
    });
    connect(m_timerCur, &QTimer::timeout, this, [this] {
        onRunTimer(m_timerCur, m_downloadBusy, downloadRun(true), QStringLiteral("当日下载"));
    });
    connect(m_timerUp, &QTimer::timeout, this,
            [this] { onRunTimer(m_timerUp, m_uploadBusy, m_routines.upload, QStringLiteral("上传")); });
    connect(m_timerAuto, &QTimer::timeout, this, &DownService::onTimerAuto);
    connect(m_autoUp, &QTimer::timeout, this, &DownService::onAutoUp);

    LoadConfig();
}

DownService::~DownService()
{
    for (TopClient *client : std::as_const(m_calls))
        client->abort();
    // The member gives up its handle before the connection is closed by name, because Qt expects
    // no QSqlDatabase object to be left on a connection being removed.
    m_db = QSqlDatabase();
    Database::close(connectionName);
}

QTimer *DownService::makeTimer(const QString &name)
{
    auto *timer = new QTimer(this);
    // The name is what timer() searches for among the direct children.
    timer->setObjectName(name);
    // 100 ms is the delay between a start call and its run. The timers are repeating ones, so each
    // handler has to stop its own.
    timer->setInterval(100);
    return timer;
}

QTimer *DownService::timer(const QString &name) const
{
    return findChild<QTimer *>(name, Qt::FindDirectChildrenOnly);
}

void DownService::setRequestValues(const RequestValues &values)
{
    // Compared before m_request is overwritten and signalled afterwards, so slots that read the
    // request values already see the new ones.
    const bool shopChanged = values.shopName != m_request.shopName;
    m_request = values;
    if (shopChanged)
        emit shopNameChanged(m_request.shopName);
}

// --- Config.ini -----------------------------------------------------------------------------

void DownService::loadPlatformSettings()
{
    // The defaults go in first, so a failure to read the installation settings still leaves a
    // gateway and a timeout to work with.
    m_gateway = InstallSettings::defaultValue(QStringLiteral("Platform"), QStringLiteral("gateway_url"));
    m_timeoutMs = InstallSettings::defaultValue(QStringLiteral("Http"), QStringLiteral("timeout_ms")).toInt();
    try {
        const InstallSettings settings = InstallSettings::current();
        m_gateway = settings.gatewayUrl();
        m_timeoutMs = settings.httpTimeoutMs();
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
    }
    TopClient::applyProxy(*m_network);
}

void DownService::LoadConfig()
{
    loadPlatformSettings();
    try {
        const QStringList problems = m_settings.LoadConfig(IniFile(AppPaths::configIni()),
                                                           InstallSettings::current().rc4Key());
        for (const QString &problem : problems)
            AddLog(problem, ServiceLog::Error);
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
    }
    // Only the shop name comes from the configuration; the other request values are kept. This
    // also happens after a failed load, with whatever shop name m_settings then holds.
    RequestValues values = m_request;
    values.shopName = m_settings.shopName;
    setRequestValues(values);
}

void DownService::SaveConfig()
{
    IniFile ini(AppPaths::configIni());
    m_settings.SaveConfig(ini);
}

void DownService::WriteConfigString(const QString &section, const QString &key, const QString &value)
{
    IniFile ini(AppPaths::configIni());
    DownSettings::WriteConfigString(ini, section, key, value);
}

// --- log ------------------------------------------------------------------------------------

void DownService::AddLog(const QString &text, int kind)
{
    m_log->add(text, kind);
}

QString DownService::SaveLog()
{
    // Milliseconds keep two saves within one second apart: 14:07:09.042 gives 140709_042 after the
    // day.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz"));
    const QString path = AppPaths::programDir() + stamp + QStringLiteral("_log.rtf");
    try {
        m_log->saveRtf(path);
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
        return {};
    }
    // Logged after the file is written, so this line is not in the saved log itself. Callers
    // recognise a failure by the empty path returned above.
    AddLog(QStringLiteral("日志已保存,") + path, ServiceLog::Progress);
    return path;
}

// --- database -------------------------------------------------------------------------------

bool DownService::isConnected() const
{
    return m_db.isValid() && m_db.isOpen();
}

bool DownService::ConnectDatabase()
{
    if (isConnected()) {
        // Pressing the button again still counts as a connection: the shops and keys are reread.
        emit connected();
        return true;
    }
    AddLog(QStringLiteral("开始连接数据库......."), ServiceLog::Milestone);
    try {
        m_db = Database::open(m_settings.db, connectionName, Database::Mode::CreateAndMigrate);
    } catch (const AppError &error) {
        // With an empty handle isConnected stays false, and the next attempt opens the connection
        // anew.
        m_db = QSqlDatabase();
        // The check for an empty password below is needed because QString::replace with an empty
        // search text would insert the stars around every character.
        QString message = error.message();
        // The database layer keeps the password out of its messages; this holds even if a driver
        // were to echo it.
        if (!m_settings.db.password.isEmpty())
            message.replace(m_settings.db.password, QStringLiteral("******"));
        AddLog(message, ServiceLog::Error);
        startConnset();
        return false;
    }
    AddLog(QStringLiteral("连接成功!"), ServiceLog::Milestone);
    emit connected();
    return true;
}

void DownService::startConnset()
{
    // The helper program is optional: when it is not in the program directory nothing is started
    // or logged. It is launched detached, so it does not end with this process.
    const QString path = AppPaths::programDir() + QStringLiteral("connset");
    if (!QFileInfo(path).isFile())
        return;
    if (!QProcess::startDetached(path, {}, AppPaths::programDir()))
        AddLog(QStringLiteral("无法启动 ") + path, ServiceLog::Error);
}

bool DownService::OpenQuery(QSqlQuery &query, const QString &sql, const QVariantMap &params)
{
    if (!isConnected())
        return false;
    try {
        SqlStatement statement(m_db, sql);
        statement.exec(params);
        // The query is moved out because the statement ends with this block. On a failure the
        // caller's query is left as it was.
        query = std::move(statement.query());
        return true;
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
        return false;
    }
}

// Variant for a statement the caller owns and can execute repeatedly with new values. As in the
// other helpers, a missing connection gives false without a log line, an error gives false with
// one.
bool DownService::OpenQuery(SqlStatement &statement, const QVariantMap &params)
{
    if (!isConnected())
        return false;
    try {
        statement.exec(params);
        return true;
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
        return false;
    }
}

// False can mean no row, no connection or a failed statement; only the last leaves a log entry.
bool DownService::RecordExists(const QString &sql, const QVariantMap &params)
{
    if (!isConnected())
        return false;
    try {
        return Sql::exists(m_db, sql, params);
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
        return false;
    }
}

bool DownService::ExecSQL(const QString &sql, const QVariantMap &params)
{
    if (!isConnected())
        return false;
    try {
        Sql::exec(m_db, sql, params);
        return true;
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
        return false;
    }
}

// --- platform -------------------------------------------------------------------------------

bool DownService::CallApi(const QString &method, Tapi_params &params, QString &reply,
                          TopClient::Delivery delivery)
{
    // This changes the caller's list, so a list used for a second call would already contain a
    // method entry.
    params.append({QStringLiteral("method"), method});
    reply.clear();
    QString error;
    QString url;
    bool ok = false;
    if (m_closing) {
        // The window is closing: nothing new goes out.
        error = QStringLiteral("操作已取消");
    } else {
        // A client per call over the service's one network manager: a download and an upload
        // may each wait for a reply at the same time, and the client ends with its call.
        TopClient client(*m_network, m_gateway, m_timeoutMs);
        client.setCredentials({m_request.appKey, m_request.appSecret, m_request.session});
        client.setDelivery(delivery);
        // The client lives on the stack and is listed only while it waits, so that shutdown can
        // abort it. The catch below turns an exception into error text, so the pointer is removed
        // before the client is destroyed.
        m_calls.append(&client);
        try {
            ok = client.myXml(params, reply, error, url);
        } catch (const std::exception &e) {
            ok = false;
            error = QString::fromLocal8Bit(e.what());
        }
        m_calls.removeOne(&client);
    }
    if (!ok)
        AddLog(method + QLatin1Char(' ') + error, ServiceLog::Error);
    // A call refused while closing has no address, and the last one sent stays available.
    if (!url.isEmpty()) {
        m_lastUrl = url;
        emit requestUrlChanged();
    }
    return ok;
}

QString DownService::lastRequestUrl() const
{
    return TopClient::maskSession(m_lastUrl);
}

// --- runs -----------------------------------------------------------------------------------

bool DownService::runGuarded(const std::function<void()> &work)
{
    // Routines are started from timer slots, and Qt does not support exceptions passing through
    // its event loop, so every kind is caught and logged here. AppError comes first because its
    // own message is wanted.
    try {
        work();
        return true;
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
    } catch (const std::exception &error) {
        AddLog(QString::fromLocal8Bit(error.what()), ServiceLog::Error);
    } catch (...) {
        AddLog(QStringLiteral("未知错误"), ServiceLog::Error);
    }
    return false;
}

void DownService::notAvailable(const QString &name)
{
    AddLog(name + QStringLiteral("功能不可用!"), ServiceLog::Error);
}

std::function<void()> DownService::downloadRun(bool today) const
{
    // An empty function has to stay empty: wrapped in the lambda it would pass the caller's check
    // for a missing routine and throw only when called.
    if (!m_routines.download)
        return {};
    return [routine = m_routines.download, today] { routine(today); };
}

// routine is a copy, so a new registration during the run cannot pull it from under the call.
void DownService::onRunTimer(QTimer *timer, bool &busy, std::function<void()> routine, const QString &name)
{
    // Stopped before any check, which makes the timer fire once per start; a tick that meets a
    // busy flag is dropped, not postponed.
    timer->stop();
    if (m_closing || busy)
        return;
    if (!routine) {
        notAvailable(name);
        return;
    }
    m_stop = false; // each download and upload run starts afresh after a stop
    Running running(*this, &busy);
    // The guard above has already counted this run, so 1 means it is alone. A nested run keeps the
    // settings of the run it interrupts.
    if (m_running == 1) // no call of another run waits on the manager
        loadPlatformSettings();
    runGuarded(routine);
}

void DownService::onTimerAuto()
{
    m_timerAuto->stop();
    if (m_closing)
        return;
    // These two fire 100 ms later and go through onRunTimer, so a download or upload still busy
    // from the previous cycle just skips this one.
    m_timerDown->start();
    m_timerUp->start();
    // From the second cycle on the configured interval applies: with autoInterval 600000 a cycle
    // starts about every ten minutes.
    m_timerAuto->setInterval(m_settings.autoInterval);
    m_timerAuto->start();
}

void DownService::onAutoUp()
{
    m_autoUp->stop();
    if (m_closing || m_listingBusy)
        return;
    if (!m_routines.listingCheck) {
        notAvailable(QStringLiteral("自动上架"));
        return;
    }
    {
        // The check inherits m_stop, so one started after a stop begins as stopped. The inner
        // block releases the busy flag before the timer is armed again.
        Running running(*this, &m_listingBusy, m_stop);
        const auto check = m_routines.listingCheck; // survives a new registration during the check
        runGuarded(check);
    }
    // Rearmed only after the check has ended, so the delay counts from its end; a stop or closing
    // during the check breaks the chain here.
    if (!m_stop && !m_closing)
        m_autoUp->start();
}

void DownService::runSingle(const std::function<void(const QString &)> &routine, const QString &text,
                            const QString &emptyMessage, const QString &name)
{
    // Surrounding blanks are dropped, so " 123 " reaches the routine as "123" and a text of blanks
    // counts as empty.
    const QString value = text.trimmed();
    if (value.isEmpty()) {
        AddLog(emptyMessage, ServiceLog::Error);
        return;
    }
    if (m_closing)
        return;
    if (!routine) {
        notAvailable(name);
        return;
    }
    // A single download runs when pressed, even after "全部停止"; a stopped run it interrupts
    // stays stopped.
    Running running(*this);
    if (m_running == 1)
        loadPlatformSettings();
    const auto work = routine; // survives a new registration during the call
    runGuarded([&] { work(value); });
}

void DownService::startDownload()
{
    m_timerDown->start();
}

void DownService::startAuto()
{
    // onTimerAuto leaves the long interval behind, so without this reset a restarted automatic
    // mode would wait a whole interval before its first cycle.
    m_timerAuto->setInterval(100);
    m_timerAuto->start();
}

void DownService::startTodayDownload()
{
    m_timerCur->start();
}

void DownService::startUpload()
{
    m_timerUp->start();
}

void DownService::stopAll()
{
    m_timerAuto->stop();
    stopRuns();
}

void DownService::stopRuns()
{
    // m_stop keeps the request for when no run is active and for later listing checks; the runs in
    // progress are flagged one by one, nested ones included.
    m_stop = true;
    for (Running *run : std::as_const(m_runs))
        run->stop();
}

bool DownService::isStopped() const
{
    // Example: a stopped download is interrupted by a single download. This returns false while
    // the single one runs and true again once the download goes on.
    return m_runs.isEmpty() ? m_stop : m_runs.constLast()->stopped();
}

void DownService::downloadTrade(const QString &text)
{
    runSingle(m_routines.downloadTrade, text, QStringLiteral("订单号不能为空!"), QStringLiteral("单张订单下载"));
}

void DownService::downloadRefund(const QString &text)
{
    runSingle(m_routines.downloadRefund, text, QStringLiteral("退款单号不能为空!"),
              QStringLiteral("单张退款单下载"));
}

void DownService::downloadItem(const QString &text)
{
    runSingle(m_routines.downloadItem, text, QStringLiteral("宝贝代码不能为空!"), QStringLiteral("单个宝贝下载"));
}

void DownService::startListingCheck()
{
    if (!m_closing)
        m_autoUp->start();
}

void DownService::shutdown()
{
    // Set before the aborts, because a run whose call is aborted may go on to its next request,
    // which CallApi then refuses. Nothing sets it back, so the service starts no more runs.
    m_closing = true;
    stopRuns();
    for (QTimer *t : {m_timerDown, m_timerCur, m_timerUp, m_timerAuto, m_autoUp})
        t->stop();
    // A copy is walked, since CallApi takes its client out of m_calls when a call ends.
    const QList<TopClient *> calls = m_calls;
    for (TopClient *client : calls)
        client->abort();
}
