#include "AutopatchLaunch.h"
#include "TargetPath.h"
#include "uFrmAutopatch.h"

#include "FakeHttpServer.h"
#include "MessageBoxRecorder.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Kind = MessageBoxPresenter::Kind;

const QString kManifestPath = QStringLiteral("/software/autopatch.xml");
const QString kUpgrading = QStringLiteral("系统正在升级......");
const QString kFailureBox = QStringLiteral("升级失败,请重新升级或重新安装.");
const QString kMarker = QStringLiteral("started.txt");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A small program that appends its own name to the marker file of its working directory.
QByteArray markerScript(const QString &name)
{
    return "#!/bin/sh\necho " + name.toUtf8() + " >> " + kMarker.toUtf8() + "\n";
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

FakeHttpServer::Reply body(const QByteArray &bytes)
{
    FakeHttpServer::Reply reply;
    reply.body = bytes;
    reply.contentType = "application/octet-stream";
    return reply;
}

// A program directory beside a folder that must stay untouched, an update server on 127.0.0.1
// and the updater's window, driven as its first activation drives it.
class AutopatchHarness
{
public:
    AutopatchHarness()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("app"));
        QDir(m_root.path()).mkpath(QStringLiteral("outside"));
        AppPaths::setProgramDir(m_root.filePath(QStringLiteral("app")));
        EXPECT_TRUE(m_server.start());
        IniFile ini(AppPaths::installIni());
        ini.writeString(QStringLiteral("Update"), QStringLiteral("server_url"), m_server.baseUrl());
        ini.writeString(QStringLiteral("Http"), QStringLiteral("timeout_ms"), QStringLiteral("800"));
    }
    ~AutopatchHarness()
    {
        m_window.reset();
        m_server.stop();
        AppPaths::setProgramDir({});
    }

    QString app(const QString &relative = {}) const
    {
        return AppPaths::programDir() + relative;
    }
    QString outside() const { return m_root.filePath(QStringLiteral("outside")); }
    FakeHttpServer &server() { return m_server; }
    MessageBoxRecorder &boxes() { return m_boxes; }
    QString url(const QString &path) const { return m_server.baseUrl() + path; }

    void installScript(const QString &name)
    {
        writeBytes(app(name), markerScript(name));
        QFile::setPermissions(app(name), QFile::permissions(app(name)) | QFile::ExeOwner);
    }

    // The manifest is built once the server listens, so its addresses carry the port.
    void setManifest(const QString &children)
    {
        const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOPATCH>\n")
                            + children + QStringLiteral("\n</AUTOPATCH>\n");
        m_server.addRoute(kManifestPath, body(xml.toUtf8()));
    }

    QString fileElement(const QString &source, const QString &target, const QString &sha = {}) const
    {
        QString element = QStringLiteral("<FILE SOURCEFILE=\"%1\" TARGETFILE=\"%2\"").arg(source, target);
        if (!sha.isEmpty())
            element += QStringLiteral(" SHA256=\"%1\"").arg(sha);
        return element + QStringLiteral("/>");
    }

    TFrmAutopatch &window()
    {
        if (!m_window) {
            const InstallSettings settings = InstallSettings::current();
            m_window = std::make_unique<TFrmAutopatch>(AppPaths::programDir(), settings.updateServerUrl(),
                                                       settings.httpTimeoutMs());
        }
        return *m_window;
    }

    // Shows the window and waits for the run its first activation starts.
    void run()
    {
        TFrmAutopatch &w = window();
        QSignalSpy finished(&w, &TFrmAutopatch::updateFinished);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(finished.wait(20000)) << "the update did not run on the first activation";
    }

    QStringList logLines()
    {
        return window().findChild<QPlainTextEdit *>(QStringLiteral("MemoLog"))->toPlainText().split(
            QLatin1Char('\n'));
    }

    // The names the started programs wrote, after giving a started one time to write.
    QString startedPrograms(bool expectOne)
    {
        QElapsedTimer timer;
        timer.start();
        const int limit = expectOne ? 5000 : 500;
        while (timer.elapsed() < limit && !QFileInfo::exists(app(kMarker)))
            QTest::qWait(25);
        QTest::qWait(100);
        return QString::fromUtf8(readBytes(app(kMarker))).trimmed();
    }

    QStringList outsideEntries() const
    {
        return QDir(outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QTemporaryDir m_root;
    FakeHttpServer m_server;
    MessageBoxRecorder m_boxes;
    std::unique_ptr<TFrmAutopatch> m_window;
};

// ---------------------------------------------------------------------------------------------

TEST(Autopatch, AManifestWithoutFilesStartsTheClient)
{
    AutopatchHarness h;
    h.installScript(QStringLiteral("Trelmo"));
    h.setManifest({});
    h.run();
    EXPECT_EQ(h.logLines(), QStringList{kUpgrading});
    EXPECT_EQ(h.startedPrograms(true), QStringLiteral("Trelmo"));
    EXPECT_TRUE(h.boxes().boxes().isEmpty());
    EXPECT_FALSE(h.window().isVisible()) << "the run ends the window";
}

TEST(Autopatch, TheLastUsableRunFileIsStarted)
{
    const struct
    {
        const char *name;
        const char *runFiles;
        const char *started;
    } cases[] = {
        {"two RUNFILEs: the second", R"(<RUNFILE FILE="first.sh"/><RUNFILE FILE="second.sh"/>)",
         "second.sh"},
        {"one without FILE is ignored", R"(<RUNFILE FILE="first.sh"/><RUNFILE/>)", "first.sh"},
        {"one leading outside is ignored", R"(<RUNFILE FILE="first.sh"/><RUNFILE FILE="../x.sh"/>)",
         "first.sh"},
        {"only unusable ones: Trelmo", R"(<RUNFILE FILE="/bin/sh"/>)", "Trelmo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AutopatchHarness h;
        for (const char *script : {"first.sh", "second.sh", "Trelmo"})
            h.installScript(QString::fromLatin1(script));
        h.setManifest(QString::fromLatin1(c.runFiles));
        h.run();
        EXPECT_EQ(h.startedPrograms(true), QString::fromLatin1(c.started));
    }
}

TEST(Autopatch, FilesGoIntoTheirFoldersAndTheClientKeepsItsPermissions)
{
    AutopatchHarness h;
    h.installScript(QStringLiteral("Trelmo"));
    const QByteArray newClient = markerScript(QStringLiteral("new-Trelmo"));
    const QByteArray a = QByteArray(200000, 'a');
    const QByteArray b = "second file";
    h.server().addRoute(QStringLiteral("/files/a.bin"), body(a));
    h.server().addRoute(QStringLiteral("/files/b.bin"), body(b));
    h.server().addRoute(QStringLiteral("/files/Trelmo"), body(newClient));
    h.setManifest(h.fileElement(h.url(QStringLiteral("/files/a.bin")), QStringLiteral("sub/dir/a.bin"),
                                sha256Of(a))
                  + h.fileElement(h.url(QStringLiteral("/files/b.bin")), QStringLiteral("sub\\dir2\\b.bin"))
                  + h.fileElement(h.url(QStringLiteral("/files/Trelmo")), QStringLiteral("Trelmo")));
    h.run();

    EXPECT_EQ(h.logLines(), QStringList({kUpgrading, QStringLiteral("sub/dir/a.bin: 正在下载......成功!"),
                                         QStringLiteral("sub\\dir2\\b.bin: 正在下载......成功!"),
                                         QStringLiteral("Trelmo: 正在下载......成功!")}));
    EXPECT_EQ(readBytes(h.app(QStringLiteral("sub/dir/a.bin"))), a);
    EXPECT_EQ(readBytes(h.app(QStringLiteral("sub/dir2/b.bin"))), b);
    EXPECT_FALSE(QFileInfo::exists(h.app(QStringLiteral("sub/dir/a.bin.tmp"))));
    EXPECT_EQ(h.startedPrograms(true), QStringLiteral("new-Trelmo")) << "the replaced client must still run";
    const auto *bar = h.window().findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(h.boxes().boxes().isEmpty());
}

TEST(Autopatch, OneBadFileAmongThreeLeavesItAsItWasAndStartsNothing)
{
    struct Case
    {
        const char *name;
        std::function<FakeHttpServer::Reply()> reply;
        bool wrongDigest;
    };
    const Case cases[] = {
        {"404", [] { FakeHttpServer::Reply r = body("not here"); r.status = 404; return r; }, false},
        {"connection cut mid-body",
         [] {
             FakeHttpServer::Reply r = body("half");
             r.brokenBody = true;
             return r;
         },
         false},
        {"digest mismatch", [] { return body("tampered"); }, true},
        {"silent peer past the time-out",
         [] {
             FakeHttpServer::Reply r;
             r.neverAnswer = true;
             return r;
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AutopatchHarness h;
        h.installScript(QStringLiteral("Trelmo"));
        for (const char *name : {"one.bin", "two.bin", "three.bin"})
            writeBytes(h.app(QString::fromLatin1(name)), "old");
        h.server().addRoute(QStringLiteral("/one.bin"), body("new one"));
        h.server().addRoute(QStringLiteral("/two.bin"), c.reply());
        h.server().addRoute(QStringLiteral("/three.bin"), body("new three"));
        const QString sha = c.wrongDigest ? sha256Of("what the maker built") : QString();
        h.setManifest(h.fileElement(h.url(QStringLiteral("/one.bin")), QStringLiteral("one.bin"))
                      + h.fileElement(h.url(QStringLiteral("/two.bin")), QStringLiteral("two.bin"), sha)
                      + h.fileElement(h.url(QStringLiteral("/three.bin")), QStringLiteral("three.bin")));
        h.run();

        EXPECT_EQ(readBytes(h.app(QStringLiteral("one.bin"))), "new one");
        EXPECT_EQ(readBytes(h.app(QStringLiteral("two.bin"))), "old");
        EXPECT_EQ(readBytes(h.app(QStringLiteral("three.bin"))), "new three");
        EXPECT_EQ(h.logLines().value(2), QStringLiteral("two.bin: 正在下载......失败!"));
        EXPECT_EQ(h.logLines().value(3), QStringLiteral("three.bin: 正在下载......成功!"));
        ASSERT_EQ(h.boxes().boxes().size(), 1);
        EXPECT_EQ(h.boxes().boxes().first().kind, Kind::Error);
        EXPECT_EQ(h.boxes().boxes().first().title, QStringLiteral("系统升级提示"));
        EXPECT_EQ(h.boxes().boxes().first().text, kFailureBox);
        if (c.wrongDigest)
            EXPECT_FALSE(QFileInfo::exists(h.app(QStringLiteral("two.bin.tmp"))));
        EXPECT_EQ(h.startedPrograms(false), QString()) << "nothing is started after a failed file";
    }
}

TEST(Autopatch, NothingIsWrittenOutsideTheProgramDirectory)
{
    struct Case
    {
        const char *name;
        std::function<QString(AutopatchHarness &)> element;
    };
    const auto plain = [](const QString &target) {
        return [target](AutopatchHarness &h) { return h.fileElement(h.url(QStringLiteral("/x")), target); };
    };
    const Case cases[] = {
        {"../x", plain(QStringLiteral("../outside/x"))},
        {"sub/../../x", plain(QStringLiteral("sub/../../outside/x"))},
        {"a drive", plain(QStringLiteral("C:\\outside\\x"))},
        {"an absolute name", [](AutopatchHarness &h) {
             return h.fileElement(h.url(QStringLiteral("/x")), h.outside() + QStringLiteral("/x"));
         }},
        {"a folder that is a link to outside", [](AutopatchHarness &h) {
             QFile::link(h.outside(), h.app(QStringLiteral("link")));
             return h.fileElement(h.url(QStringLiteral("/x")), QStringLiteral("link/x"));
         }},
        {"a file that is a link to outside", [](AutopatchHarness &h) {
             writeBytes(h.outside() + QStringLiteral("/kept"), "kept");
             QFile::link(h.outside() + QStringLiteral("/kept"), h.app(QStringLiteral("x")));
             return h.fileElement(h.url(QStringLiteral("/x")), QStringLiteral("x"));
         }},
        {"http to another host", [](AutopatchHarness &h) {
             const QString other = QStringLiteral("http://localhost:%1/x").arg(h.server().port());
             return h.fileElement(other, QStringLiteral("x"));
         }},
        {"a redirect to another host", [](AutopatchHarness &h) {
             FakeHttpServer::Reply redirect;
             redirect.status = 302;
             redirect.headers.append(
                 {"Location", QStringLiteral("http://localhost:%1/x").arg(h.server().port()).toUtf8()});
             h.server().addRoute(QStringLiteral("/moved"), redirect);
             return h.fileElement(h.url(QStringLiteral("/moved")), QStringLiteral("x"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AutopatchHarness h;
        h.installScript(QStringLiteral("Trelmo"));
        h.server().addRoute(QStringLiteral("/x"), body("payload"));
        h.setManifest(c.element(h));
        const QStringList before = h.outsideEntries();
        h.run();
        EXPECT_TRUE(h.logLines().value(1).endsWith(QStringLiteral("失败!")))
            << h.logLines().join('|').toStdString();
        EXPECT_EQ(h.outsideEntries(), before);
        for (const QString &entry : before)
            EXPECT_EQ(readBytes(h.outside() + QLatin1Char('/') + entry), "kept");
        EXPECT_EQ(h.server().requestCount(QStringLiteral("/x")), 0) << "the file must not even be fetched";
        ASSERT_EQ(h.boxes().boxes().size(), 1);
        EXPECT_EQ(h.boxes().boxes().first().text, kFailureBox);
        EXPECT_EQ(h.startedPrograms(false), QString());
    }
}

TEST(Autopatch, APeerThatClosesEarlyWithoutAnErrorDoesNotPassForAWholeFile)
{
    // An HTTP/1.0 peer ends its reply by closing the connection, announced length or not.
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&peer] {
        QTcpSocket *socket = peer.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(40, 'x'));
            socket->disconnectFromHost();
        });
    });
    AutopatchHarness h;
    writeBytes(h.app(QStringLiteral("x.bin")), "old");
    const QString source = QStringLiteral("http://127.0.0.1:%1/x.bin").arg(peer.serverPort());
    h.setManifest(h.fileElement(source, QStringLiteral("x.bin")));
    h.run();
    EXPECT_EQ(readBytes(h.app(QStringLiteral("x.bin"))), "old");
    EXPECT_EQ(h.logLines().value(1), QStringLiteral("x.bin: 正在下载......失败!"));
    EXPECT_EQ(h.boxes().boxes().size(), 1);
}

TEST(Autopatch, ARedirectOnTheSameHostIsFollowed)
{
    AutopatchHarness h;
    FakeHttpServer::Reply redirect;
    redirect.status = 302;
    redirect.headers.append({"Location", h.url(QStringLiteral("/real")).toUtf8()});
    h.server().addRoute(QStringLiteral("/moved"), redirect);
    h.server().addRoute(QStringLiteral("/real"), body("moved here"));
    h.setManifest(h.fileElement(h.url(QStringLiteral("/moved")), QStringLiteral("x.bin")));
    h.run();
    EXPECT_EQ(readBytes(h.app(QStringLiteral("x.bin"))), "moved here");
    EXPECT_TRUE(h.boxes().boxes().isEmpty());
}

TEST(Autopatch, IncompleteOrForeignElements)
{
    const struct
    {
        const char *name;
        const char *children;
        const char *lastLine;
        bool fails;
    } cases[] = {
        {"names in another case are ignored", R"(<file SOURCEFILE="S" TARGETFILE="x"/><RunFile FILE="y"/>)",
         "系统正在升级......", false},
        {"deeper levels are ignored", R"(<GROUP><FILE SOURCEFILE="S" TARGETFILE="x"/></GROUP>)",
         "系统正在升级......", false},
        {"FILE without SOURCEFILE fails", R"(<FILE TARGETFILE="x"/>)", "x: 正在下载......失败!", true},
        {"FILE without TARGETFILE fails", R"(<FILE SOURCEFILE="S"/>)", ": 正在下载......失败!", true},
        {"a SHA256 that is not hex fails", R"(<FILE SOURCEFILE="S" TARGETFILE="x" SHA256="zz"/>)",
         "x: 正在下载......失败!", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AutopatchHarness h;
        h.installScript(QStringLiteral("Trelmo"));
        h.server().addRoute(QStringLiteral("/x"), body("payload"));
        h.setManifest(QString::fromUtf8(c.children).replace(QStringLiteral("\"S\""),
                                                            QLatin1Char('"') + h.url(QStringLiteral("/x"))
                                                                + QLatin1Char('"')));
        h.run();
        EXPECT_EQ(h.logLines().last(), QString::fromUtf8(c.lastLine));
        EXPECT_EQ(h.server().requestCount(QStringLiteral("/x")), 0);
        EXPECT_FALSE(QFileInfo::exists(h.app(QStringLiteral("x"))));
        EXPECT_EQ(h.boxes().boxes().size(), c.fails ? 1 : 0);
        EXPECT_EQ(h.startedPrograms(!c.fails), c.fails ? QString() : QStringLiteral("Trelmo"));
    }
}

TEST(Autopatch, AnUnreadableManifestEndsSilently)
{
    const struct
    {
        const char *name;
        std::function<void(AutopatchHarness &)> arrange;
    } cases[] = {
        {"not XML", [](AutopatchHarness &h) { h.server().addRoute(kManifestPath, body("<FILE")); }},
        {"404", [](AutopatchHarness &) {}},
        {"plain http to another host", [](AutopatchHarness &h) {
             h.setManifest({});
             IniFile(AppPaths::installIni())
                 .writeString(QStringLiteral("Update"), QStringLiteral("server_url"),
                              QStringLiteral("http://localhost:%1").arg(h.server().port()));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AutopatchHarness h;
        h.installScript(QStringLiteral("Trelmo"));
        c.arrange(h);
        h.run();
        EXPECT_EQ(h.logLines(), QStringList{QString()});
        EXPECT_TRUE(h.boxes().boxes().isEmpty());
        EXPECT_FALSE(h.window().isVisible());
        EXPECT_EQ(h.startedPrograms(false), QString());
    }
}

TEST(Autopatch, ATmpFileThatCannotBeCreatedEndsTheRunWithTheWindowOpen)
{
    AutopatchHarness h;
    h.installScript(QStringLiteral("Trelmo"));
    QDir().mkpath(h.app(QStringLiteral("one.bin.tmp/blocker")));
    h.server().addRoute(QStringLiteral("/one.bin"), body("new one"));
    h.server().addRoute(QStringLiteral("/two.bin"), body("new two"));
    h.setManifest(h.fileElement(h.url(QStringLiteral("/one.bin")), QStringLiteral("one.bin"))
                  + h.fileElement(h.url(QStringLiteral("/two.bin")), QStringLiteral("two.bin")));
    h.run();
    ASSERT_EQ(h.boxes().boxes().size(), 1);
    EXPECT_EQ(h.boxes().boxes().first().title, QStringLiteral("系统提示"));
    EXPECT_TRUE(h.boxes().boxes().first().text.contains(QStringLiteral("one.bin.tmp")));
    EXPECT_EQ(h.server().requestCount(QStringLiteral("/two.bin")), 0);
    EXPECT_TRUE(h.window().isVisible()) << "the log stays for the user to read";
    EXPECT_EQ(h.startedPrograms(false), QString());
}

TEST(Autopatch, TheUpdateRunsOnlyOnTheFirstActivation)
{
    AutopatchHarness h;
    h.setManifest({});
    h.run();
    const int manifestRequests = h.server().requestCount(kManifestPath);
    EXPECT_EQ(manifestRequests, 1);
    h.window().show();
    h.window().activateWindow();
    QTest::qWait(200);
    EXPECT_EQ(h.server().requestCount(kManifestPath), manifestRequests);
}

TEST(AutopatchLaunch, OnlyTheLaunchWordStartsTheUpdater)
{
    const QString program = QStringLiteral("autopatch");
    EXPECT_TRUE(AutopatchLaunch::accepts({program, QStringLiteral("word")}, QStringLiteral("word")));
    EXPECT_FALSE(AutopatchLaunch::accepts({program}, QStringLiteral("word")));
    EXPECT_FALSE(AutopatchLaunch::accepts({program, QStringLiteral("Word")}, QStringLiteral("word")));
    EXPECT_FALSE(AutopatchLaunch::accepts({program, QStringLiteral("other"), QStringLiteral("word")},
                                          QStringLiteral("word")));
    EXPECT_FALSE(AutopatchLaunch::accepts({program, QString()}, QString()))
        << "an empty word matches nothing";
}

TEST(AutopatchLaunch, WithoutTheLaunchWordTheProgramEndsAtOnceWithoutAWindow)
{
    // Were a window shown, the program would wait in its event loop for the update server.
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("not-the-word")}}) {
        QProcess process;
        process.start(QStringLiteral(AUTOPATCH_BIN), arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
}

TEST(TargetPath, SplitTextKeepsEmptyPiecesButNoEmptyLastOne)
{
    const auto split = [](const char *text) {
        return TargetPath::SplitText(QString::fromLatin1(text), QStringLiteral("\\"));
    };
    EXPECT_EQ(split(""), QStringList());
    EXPECT_EQ(split("a"), QStringList{QStringLiteral("a")});
    EXPECT_EQ(split("\\a"), QStringList({QString(), QStringLiteral("a")}));
    EXPECT_EQ(split("a\\\\b"), QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(split("a\\b\\"), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace
