/*
 * Runs a script in an external database client and reports the outcome through result() and
 * finished(). start() checks everything that can be known beforehand and returns false with a
 * reason, or launches the client with its output going to the error log. The end arrives later
 * through clientFinished() or clientFailed(), which both hand over to complete(). m_process
 * doubles as the running flag: it is set from launch until complete() or cancel() clears it.
 */
#include "ScriptRunner.h"

#include "ScriptCommand.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "db/DbConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString kSucceeded = QStringLiteral("脚本执行成功！");
const QString kFailed = QStringLiteral("脚本执行出错！");
const QString kNoLog = QStringLiteral("Error 脚本执行出错");

} // namespace

ScriptRunner::ScriptRunner(QObject *parent)
    : QObject(parent)
{}

// A client must not outlive the runner; cancel() does nothing when none is running.
ScriptRunner::~ScriptRunner()
{
    cancel();
}

// No separator is added, so programDir() has to end with one.
QString ScriptRunner::errorLogPath()
{
    return AppPaths::programDir() + QStringLiteral("error.log");
}

// "1>2> done" becomes "done": each run of digits followed by ">" is removed, then the blanks at
// both ends.
QString ScriptRunner::cleanLog(const QString &text)
{
    static const QRegularExpression prompt(QStringLiteral("\\d+>"));
    QString cleaned = text;
    cleaned.remove(prompt);
    return cleaned.trimmed();
}

bool ScriptRunner::isRunning() const
{
    return m_process != nullptr;
}

// Returns false so that start() can store the reason and leave in one statement.
bool ScriptRunner::refuse(const QString &message)
{
    m_result = {false, message};
    return false;
}

bool ScriptRunner::start(const QString &scriptPath)
{
    if (isRunning())
        return refuse(QStringLiteral("脚本正在执行"));
    m_result = {};
    if (!QFileInfo(scriptPath).isFile())
        return refuse(QStringLiteral("SQL脚本文件不存在！"));

    DbConfig config;
    // A password that cannot be deciphered is reported here rather than thrown, so it needs its
    // own check before the client starts.
    QStringList warnings;
    try {
        config = DbConfig::fromIni(IniFile(AppPaths::configIni()), InstallSettings::current().rc4Key(),
                                   &warnings);
    } catch (const AppError &error) {
        return refuse(error.message());
    }
    if (!warnings.isEmpty())
        return refuse(QStringLiteral("Config.ini中的数据库密码(db_psw)无法解密，脚本未执行。"));
    if (config.provider == DbConfig::Provider::Sqlite && !QFileInfo(config.sqliteFile()).isFile()) {
        // The client would create an empty database there and report success.
        return refuse(QStringLiteral("数据库文件不存在: %1").arg(config.sqliteFile()));
    }
    if (config.provider == DbConfig::Provider::Postgres
        && !ScriptCommand::isPlainDatabaseName(config.dbname))
        return refuse(QStringLiteral("数据库名称无效: %1").arg(config.dbname));

    const QString log = errorLogPath();
    // An old log that cannot be deleted stops the run, since it could later be read as this run's
    // output.
    if (QFileInfo::exists(log) && !QFile::remove(log))
        return refuse(QStringLiteral("无法删除旧的 %1").arg(log));

    // The client works in the program directory, where a relative path could name another file
    // than the one checked above.
    const ScriptCommand command = ScriptCommand::forConfig(config, QFileInfo(scriptPath).absoluteFilePath());
    const QString program = QStandardPaths::findExecutable(command.program);
    if (program.isEmpty())
        return refuse(kNoLog);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (config.provider == DbConfig::Provider::Postgres) {
        // Drops a password inherited from the surrounding environment; with none configured, psql
        // would otherwise log in with that one.
        environment.remove(QStringLiteral("PGPASSWORD"));
        environment.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
        environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
        if (!config.password.isEmpty())
            environment.insert(QStringLiteral("PGPASSWORD"), config.password);
    }

    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(command.arguments);
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(AppPaths::programDir());
    // Error messages have to land in the same log as normal output, because clientFinished() reads
    // only that file.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(log, QIODevice::Truncate);
    // With the null device as input, a client that tries to read gets end of file instead of
    // waiting forever.
    if (command.standardInput.isEmpty())
        m_process->setStandardInputFile(QProcess::nullDevice());
    else
        m_process->setStandardInputFile(command.standardInput);
    // Connected before start(), which may already report a failed launch.
    connect(m_process, &QProcess::finished, this, &ScriptRunner::clientFinished);
    connect(m_process, &QProcess::errorOccurred, this, &ScriptRunner::clientFailed);
    m_process->start();
    return true;
}

void ScriptRunner::clientFailed(QProcess::ProcessError error)
{
    // Only a client that never ran ends here; a crash also reports finished().
    if (error != QProcess::FailedToStart)
        return;
    // Removes a log that the attempted launch may have created.
    QFile::remove(errorLogPath());
    complete({false, kNoLog});
}

void ScriptRunner::clientFinished(int exitCode, QProcess::ExitStatus status)
{
    const QString log = errorLogPath();
    QFile file(log);
    // Without a readable log the run counts as failed, whatever the exit code.
    if (!file.open(QIODevice::ReadOnly)) {
        complete({false, kNoLog});
        return;
    }
    const QString cleaned = cleanLog(QString::fromUtf8(file.readAll()));
    file.close();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(cleaned.toUtf8());
    file.close();

    // Both signs have to be good: an exit code of 0 with "消息" in the log is still a failure, and
    // so is a crash.
    const bool failed = status != QProcess::NormalExit || exitCode != 0
                        || cleaned.contains(QStringLiteral("消息"));
    complete({!failed, failed ? kFailed : kSucceeded});
}

void ScriptRunner::complete(const Result &result)
{
    if (!m_process)
        return;
    // This runs inside a signal of the process itself, so the object may only be deleted later,
    // and no further signal may reach the runner meanwhile.
    m_process->disconnect(this);
    m_process->deleteLater();
    // Cleared, and the result stored, before finished() goes out: a receiver can read the outcome
    // and start the next script at once.
    m_process = nullptr;
    m_result = result;
    emit finished();
}

void ScriptRunner::cancel()
{
    if (!m_process)
        return;
    // Disconnected first, or killing the client would be reported as a failed run. The wait is
    // limited to 3 seconds.
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(3000);
    delete m_process;
    m_process = nullptr;
}
