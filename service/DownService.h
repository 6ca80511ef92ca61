#pragma once

#include "common/TopClient.h"
#include "service/DownRoutines.h"
#include "service/DownSettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;
class QSqlQuery;
class QTimer;
class ServiceLog;
class SqlStatement;

// The values every platform request of the service carries; the shop panel sets them.
struct RequestValues
{
    QString shopName;
    QString nick;
    QString session;
    QString appKey;
    QString appSecret;
};

// The heart of the `down` program: settings, database connection, log, run flags, timers and the
// platform call wrapper. Everything runs on the GUI thread; a platform call waits in a nested event
// loop, so timers and clicks are handled meanwhile and the busy flags keep runs of a kind apart.
//
// Timers (QTimer children, objectNames as named): TimerDown (normal download), TimerCur (today's
// download), TimerUP (upload), TimerAuto (automatic cycle), AutoUp (listing schedule check).
class DownService : public QObject
{
    Q_OBJECT
public:
    static inline const QString connectionName = QStringLiteral("down");

    // Loads Config.ini of the program directory (LoadConfig).
    explicit DownService(QObject *parent = nullptr);
    ~DownService() override;

    DownSettings &settings() { return m_settings; }
    const DownSettings &settings() const { return m_settings; }
    ServiceLog *log() const { return m_log; }
    // The routines the timers and buttons start; see DownRoutines.
    DownRoutines &routines() { return m_routines; }

    const RequestValues &requestValues() const { return m_request; }
    void setRequestValues(const RequestValues &values);

    // --- Config.ini -------------------------------------------------------------------------
    // Rereads every key; problems (interval too small, password not deciphered) as red lines.
    void LoadConfig();
    // Writes the option sections back. Throws AppError.
    void SaveConfig();
    // Writes one text value (SHOP shop_name). Throws AppError.
    void WriteConfigString(const QString &section, const QString &key, const QString &value);

    // --- log ----------------------------------------------------------------------------------
    // kind 0 black (progress), 1 blue (milestone), 2 red (error).
    void AddLog(const QString &text, int kind = 0);
    // Writes the log as RTF into the program directory, then the black line naming the file.
    // Returns the path, empty when it could not be written (red line).
    QString SaveLog();

    // --- database -----------------------------------------------------------------------------
    bool ConnectDatabase();
    bool isConnected() const;
    QSqlDatabase database() const { return m_db; }
    // The helpers below run one bound statement each and commit on their own unless the caller
    // holds a DbTransaction. Not connected: false. A database error: red line, false.
    // OpenQuery hands the opened query (positioned before the first row) back in query.
    bool OpenQuery(QSqlQuery &query, const QString &sql, const QVariantMap &params = {});
    // The same with a statement prepared once and run again for each row of a page.
    bool OpenQuery(SqlStatement &statement, const QVariantMap &params = {});
    bool RecordExists(const QString &sql, const QVariantMap &params = {});
    bool ExecSQL(const QString &sql, const QVariantMap &params = {});

    // --- platform -----------------------------------------------------------------------------
    // Appends (method, method) to params and sends them with the current request values. A
    // failure is logged in red as method + " " + error; the address (session masked) is shown in
    // every case. True when the platform answered without an error reply.
    // Changes sent to the platform (the upload run) go AtMostOnce.
    bool CallApi(const QString &method, Tapi_params &params, QString &reply,
                 TopClient::Delivery delivery = TopClient::Delivery::MayResend);
    // The address of the last request, its session masked.
    QString lastRequestUrl() const;
    // Every request of the service goes through this one manager, so its connections to the
    // gateway are kept alive from one request to the next and nothing per request outlives it.
    QNetworkAccessManager *network() const { return m_network; }

    // --- flags --------------------------------------------------------------------------------
    // Set by "全部停止" (and by closing) for every run in progress; a download or upload run
    // starts with it clear. Every loop of the runs tests it between rows and pages; it is the
    // flag of the run whose code is running (runs nest while one waits for a reply).
    bool isStopped() const;
    bool isDownloadBusy() const { return m_downloadBusy; }
    bool isUploadBusy() const { return m_uploadBusy; }
    bool isListingBusy() const { return m_listingBusy; }
    // No run, single download or listing check is in progress.
    bool isIdle() const { return m_running == 0; }
    bool isClosing() const { return m_closing; }

    // --- actions of the buttons ---------------------------------------------------------------
    void startDownload();      // "手动下载": one normal download run
    void startAuto();          // "全自动": first cycle after 100 ms, then every AUTO interval
    void startTodayDownload(); // "当日下载"
    void startUpload();        // "立刻上传"
    void stopAll();            // "全部停止": automatic mode off, stop flag set
    // The single downloads; the text is trimmed, empty text writes the red line of its box.
    void downloadTrade(const QString &text);
    void downloadRefund(const QString &text);
    void downloadItem(const QString &text);
    // Starts the listing schedule check (every 100 ms until the stop flag is set).
    void startListingCheck();

    // Closing: sets the stop flag, stops every timer, aborts the requests in flight and refuses
    // new ones and new runs. idle() follows once the runs have ended.
    void shutdown();

    // Runs work, turning any exception into a red line; false when one was thrown.
    bool runGuarded(const std::function<void()> &work);

    QTimer *timer(const QString &name) const;

signals:
    void connected();
    // Another request went out: lastRequestUrl() shows its address.
    void requestUrlChanged();
    void shopNameChanged(const QString &shopName);
    // The last run in progress ended.
    void idle();

private:
    class Running;

    std::function<void()> downloadRun(bool today) const;
    void onRunTimer(QTimer *timer, bool &busy, std::function<void()> routine, const QString &name);
    void onTimerAuto();
    void onAutoUp();
    void runSingle(const std::function<void(const QString &)> &routine, const QString &text,
                   const QString &emptyMessage, const QString &name);
    void notAvailable(const QString &name);
    void stopRuns();
    void startConnset();
    QTimer *makeTimer(const QString &name);
    // Gateway, time-out and proxy of Install.ini, read at start and again when a run starts.
    void loadPlatformSettings();

    DownSettings m_settings;
    ServiceLog *m_log;
    DownRoutines m_routines;
    RequestValues m_request;
    QSqlDatabase m_db;
    QString m_lastUrl; // unmasked; masked when it is shown
    QNetworkAccessManager *m_network;
    QString m_gateway;
    int m_timeoutMs = 0;
    QList<TopClient *> m_calls; // the calls waiting for their reply


    bool m_stop = false; // the stop of no run in particular: the listing check's, and outside runs
    QList<Running *> m_runs; // innermost last
    bool m_downloadBusy = false;
    bool m_uploadBusy = false;
    bool m_listingBusy = false;
    bool m_closing = false;
    int m_running = 0;

    QTimer *m_timerDown;
    QTimer *m_timerCur;
    QTimer *m_timerUp;
    QTimer *m_timerAuto;
    QTimer *m_autoUp;
};
