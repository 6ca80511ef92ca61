/*
 * Runs the updater's window against a local HTTP server and checks its effects: files in the
 * program directory, log lines, message boxes, requests that reached the server and the program
 * started at the end. A case creates an AutopatchHarness, installs files, adds routes, publishes a
 * manifest, calls run() and then reads the results. The order matters, because the window takes
 * its settings from Install.ini once, when it is first asked for. The program directory is set for
 * the whole process, so only one harness may live at a time. Further cases check the signing
 * command, the launch word and the path splitting.
 */
#include "AutopatchLaunch.h"
#include "ManifestSignature.h"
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

// Stays outside the unnamed namespace: googletest finds PrintTo by argument-dependent lookup,
// which searches the namespace QString is declared in. Inside the unnamed namespace it would not
// be found, and failed comparisons would not print the text this way.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Kind = MessageBoxPresenter::Kind;

// The path below the server's base address; the signature is published beside it, under this path
// plus ManifestSignature::suffix.
const QString kManifestPath = QStringLiteral("/software/autopatch.xml");
// The first log line once a manifest is accepted. A manifest that is refused or missing leaves the
// log without it, so the lines for the files start at index 1.
const QString kUpgrading = QStringLiteral("系统正在升级......");
const QString kFailureBox = QStringLiteral("升级失败,请重新升级或重新安装.");
// A relative name, so a script writes it into whatever directory it was started in.
// startedPrograms() looks in the program directory, so a program started with another working
// directory counts as not started.
const QString kMarker = QStringLiteral("started.txt");

// A file that cannot be opened reads the same as an empty one. startedPrograms() relies on this:
// no marker file gives an empty text.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros return from the function they stand in, which must return void. A failure here
// marks the test as failed, but the caller goes on with its next line.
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
    // Appending keeps a trace of every start: if two programs ran, the marker would hold two lines
    // and match no single expected name.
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
// that publishes manifests signed with a maker's key made for the test (its public key in
// Install.ini), and the updater's window, driven as its first activation drives it.
class AutopatchHarness
{
public:
    AutopatchHarness()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("app"));
        QDir(m_root.path()).mkpath(QStringLiteral("outside"));
        AppPaths::setProgramDir(m_root.filePath(QStringLiteral("app")));
        // The server must listen before baseUrl() is read, because the address carries the port.
        EXPECT_TRUE(m_server.start());
        IniFile ini(AppPaths::installIni());
        ini.writeString(QStringLiteral("Update"), QStringLiteral("server_url"), m_server.baseUrl());
        // Bounds the case with a server that never answers: the transfer gives up after 800 ms,
        // well within the 20 seconds that run() waits.
        ini.writeString(QStringLiteral("Http"), QStringLiteral("timeout_ms"), QStringLiteral("800"));
        ini.writeString(QStringLiteral("Update"), QStringLiteral("public_key"),
                        QString::fromLatin1(m_maker.publicKey));
    }
    ~AutopatchHarness()
    {
        // The window goes first, while the server and the directory it works with still exist. The
        // directory setting is cleared last, so that the next harness does not start from a
        // deleted folder.
        m_window.reset();
        m_server.stop();
        AppPaths::setProgramDir({});
    }

    QString app(const QString &relative = {}) const
    {
        // Joined without a separator, so programDir() has to end in one and the relative name must
        // not begin with one. Without an argument this gives the directory itself.
        return AppPaths::programDir() + relative;
    }
    QString outside() const { return m_root.filePath(QStringLiteral("outside")); }
    FakeHttpServer &server() { return m_server; }
    MessageBoxRecorder &boxes() { return m_boxes; }
    QString url(const QString &path) const { return m_server.baseUrl() + path; }

    void installScript(const QString &name)
    {
        writeBytes(app(name), markerScript(name));
        // A newly written file is not executable. The owner's execute bit is added to the bits
        // already there, so that the script can be started.
        QFile::setPermissions(app(name), QFile::permissions(app(name)) | QFile::ExeOwner);
    }

    const ManifestSignature::KeyPair &maker() const { return m_maker; }

    // A file of the update server; the manifest's FILE elements for it carry its digest.
    void serve(const QString &path, const QByteArray &bytes)
    {
        m_server.addRoute(path, body(bytes));
        // Kept under the full address, since that is what a FILE element names as its source. A
        // route added directly with server().addRoute() has no entry here.
        m_digests.insert(url(path), sha256Of(bytes));
    }

    // The manifest is built once the server listens, so its addresses carry the port.
    static QByteArray manifest(const QString &children)
    {
        // The children go in as they are, directly below the root and without escaping, so a case
        // can pass malformed or unusual elements.
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOPATCH>\n") + children
                + QStringLiteral("\n</AUTOPATCH>\n"))
            .toUtf8();
    }
    // Publishes the manifest with the maker's signature.
    void setManifest(const QString &children)
    {
        // The bytes are built once and used for both the signature and the route, because a
        // signature only holds for exactly the bytes it was made from.
        const QByteArray xml = manifest(children);
        publish(xml, ManifestSignature::sign(xml, m_maker.secretKey));
    }
    // Publishes exactly these bytes as the manifest and its signature (none when null).
    void publish(const QByteArray &xml, const QByteArray &signature)
    {
        m_server.addRoute(kManifestPath, body(xml));
        // Null and empty differ here: a null signature adds no route, so the request for it finds
        // nothing, while an empty one that is not null would be published as an empty body.
        if (!signature.isNull())
            m_server.addRoute(kManifestPath + ManifestSignature::suffix, body(signature));
    }

    // A FILE with the digest of what serve() put at the source (a digest of nothing for any other
    // source); sha given, with that digest; noDigest, without one.
    QString fileElement(const QString &source, const QString &target, const QString &sha = {}) const
    {
        // The fallback is the digest of zero bytes, which is well-formed hex. An element for an
        // unknown source therefore does not fail for a missing or malformed digest. An empty sha
        // means "look it up", so leaving the attribute out needs the overload below.
        const QString digest = sha.isEmpty() ? m_digests.value(source, sha256Of({})) : sha;
        return fileElement(source, target, digest, true);
    }
    // Static, so it cannot look up digests: the caller gives one, or passes false to leave the
    // attribute out altogether.
    static QString fileElement(const QString &source, const QString &target, const QString &digest, bool withDigest)
    {
        // The two-argument arg() fills both places in one pass, so a percent sign followed by a
        // digit inside the source is not taken for a place. Nothing is escaped, so neither value
        // may hold a quote, an ampersand or a less-than sign.
        QString element = QStringLiteral("<FILE SOURCEFILE=\"%1\" TARGETFILE=\"%2\"").arg(source, target);
        if (withDigest)
            element += QStringLiteral(" SHA256=\"%1\"").arg(digest);
        return element + QStringLiteral("/>");
    }

    // Created on first use, which is when Install.ini is read. A case that changes server_url or
    // public_key must do so before its first call of window(), run() or logLines(); a later change
    // has no effect on this harness.
    TFrmAutopatch &window()
    {
        if (!m_window) {
            const InstallSettings settings = InstallSettings::current();
            m_window = std::make_unique<TFrmAutopatch>(AppPaths::programDir(), settings.updateServerUrl(),
                                                       settings.updatePublicKey(), settings.httpTimeoutMs());
        }
        return *m_window;
    }

    // Shows the window and waits for the run its first activation starts.
    void run()
    {
        TFrmAutopatch &w = window();
        // The spy must be connected before the window is shown. wait() counts only signals that
        // arrive while it waits, so the update has to finish in the event loop and not inside
        // show() or activateWindow().
        QSignalSpy finished(&w, &TFrmAutopatch::updateFinished);
        w.show();
        w.activateWindow();
        // Call run() once per harness: the update starts on the first activation only, so a second
        // call would wait the full 20 seconds and fail. The ASSERT leaves run() alone, and the
        // test body continues after it.
        ASSERT_TRUE(finished.wait(20000)) << "the update did not run on the first activation";
    }

    QStringList logLines()
    {
        // Splitting an empty text gives a list with one empty string, not an empty list; a silent
        // run is therefore compared with QStringList{QString()}.
        return window().findChild<QPlainTextEdit *>(QStringLiteral("MemoLog"))->toPlainText().split(
            QLatin1Char('\n'));
    }

    // The names the started programs wrote, after giving a started one time to write.
    QString startedPrograms(bool expectOne)
    {
        QElapsedTimer timer;
        timer.start();
        // With a program expected, 5000 ms is only an upper bound, as the loop ends when the
        // marker appears. With none expected, the whole 500 ms normally passes, which gives a
        // wrongly started program time to show itself.
        const int limit = expectOne ? 5000 : 500;
        while (timer.elapsed() < limit && !QFileInfo::exists(app(kMarker)))
            QTest::qWait(25);
        // The shell creates the marker before echo writes into it, so its existence does not yet
        // mean that the name is there. The pause also lets a second program append its line.
        QTest::qWait(100);
        // Trimming removes the final line end only at the edges: two starts such as first.sh and
        // second.sh keep the line break between them and fail the comparison.
        return QString::fromUtf8(readBytes(app(kMarker))).trimmed();
    }

    QStringList outsideEntries() const
    {
        // Hidden entries are listed too, so that a stray dot file outside the program directory is
        // noticed.
        return QDir(outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    // Declared first and so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir m_root;
    // Initialised before the constructor body runs, which writes the public key into Install.ini.
    const ManifestSignature::KeyPair m_maker = ManifestSignature::newKeyPair();
    QHash<QString, QString> m_digests;
    FakeHttpServer m_server;
    MessageBoxRecorder m_boxes;
    std::unique_ptr<TFrmAutopatch> m_window;
};

// ---------------------------------------------------------------------------------------------

TEST(Autopatch, AManifestWithoutFilesStartsTheClient)
{
    AutopatchHarness h;
    // Trelmo is the client that is started when the manifest names no usable RUNFILE.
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
        // The last row has only an absolute path, which is not usable even though such a program
        // exists on the system, so the choice falls back to Trelmo.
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
        // All three scripts exist in each case, so a wrong choice shows up as another name in the
        // marker and not merely as a missing one.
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
    // The new client is installed as Trelmo but writes new-Trelmo, so the marker tells the
    // replaced program from the old one. A download carries no permissions; it can run only if the
    // execute bit of the old file is carried over.
    const QByteArray newClient = markerScript(QStringLiteral("new-Trelmo"));
    const QByteArray a = QByteArray(200000, 'a');
    const QByteArray b = "second file";
    h.serve(QStringLiteral("/files/a.bin"), a);
    h.serve(QStringLiteral("/files/b.bin"), b);
    h.serve(QStringLiteral("/files/Trelmo"), newClient);
    h.setManifest(h.fileElement(h.url(QStringLiteral("/files/a.bin")), QStringLiteral("sub/dir/a.bin"),
                                sha256Of(a))
                  + h.fileElement(h.url(QStringLiteral("/files/b.bin")), QStringLiteral("sub\\dir2\\b.bin"))
                  + h.fileElement(h.url(QStringLiteral("/files/Trelmo")), QStringLiteral("Trelmo")));
    h.run();

    // The log repeats the target as the manifest spells it, backslashes included, while on disk
    // the same target becomes sub/dir2/b.bin.
    EXPECT_EQ(h.logLines(), QStringList({kUpgrading, QStringLiteral("sub/dir/a.bin: 正在下载......成功!"),
                                         QStringLiteral("sub\\dir2\\b.bin: 正在下载......成功!"),
                                         QStringLiteral("Trelmo: 正在下载......成功!")}));
    EXPECT_EQ(readBytes(h.app(QStringLiteral("sub/dir/a.bin"))), a);
    EXPECT_EQ(readBytes(h.app(QStringLiteral("sub/dir2/b.bin"))), b);
    // Downloads go through a file with .tmp added to the target's name; after success it must not
    // remain beside the target.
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
        // Called twice per case, once for the route and once to work out the digest, so it must
        // return the same reply each time.
        std::function<FakeHttpServer::Reply()> reply;
        // True only where the transfer itself succeeds and the digest alone has to reject the
        // file.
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
             // No reply ever comes, so only the time-out from Install.ini ends this transfer.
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
        h.serve(QStringLiteral("/one.bin"), "new one");
        // Added directly and not through serve(), since the digest for this file is chosen
        // separately below.
        h.server().addRoute(QStringLiteral("/two.bin"), c.reply());
        h.serve(QStringLiteral("/three.bin"), "new three");
        // The digest of what the peer sends, so that only the transfer can fail, or of another file.
        const QString sha = sha256Of(c.wrongDigest ? QByteArray("what the maker built") : c.reply().body);
        h.setManifest(h.fileElement(h.url(QStringLiteral("/one.bin")), QStringLiteral("one.bin"))
                      + h.fileElement(h.url(QStringLiteral("/two.bin")), QStringLiteral("two.bin"), sha)
                      + h.fileElement(h.url(QStringLiteral("/three.bin")), QStringLiteral("three.bin")));
        h.run();

        EXPECT_EQ(readBytes(h.app(QStringLiteral("one.bin"))), "new one");
        EXPECT_EQ(readBytes(h.app(QStringLiteral("two.bin"))), "old");
        EXPECT_EQ(readBytes(h.app(QStringLiteral("three.bin"))), "new three");
        // Index 0 is the opening line and 1 is one.bin, so 2 is the failed file and 3 shows that
        // the run went on to three.bin after it. value() gives an empty string for a missing line,
        // so a short log fails the comparison instead of crashing.
        EXPECT_EQ(h.logLines().value(2), QStringLiteral("two.bin: 正在下载......失败!"));
        EXPECT_EQ(h.logLines().value(3), QStringLiteral("three.bin: 正在下载......成功!"));
        // An ASSERT, because first() must not be called on an empty list.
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
        // Takes the harness because a case may need its port or paths, or may first create links
        // and files in its folders.
        std::function<QString(AutopatchHarness &)> element;
    };
    // The returned lambda holds the target by value, since the outer parameter is gone by the time
    // it is called.
    const auto plain = [](const QString &target) {
        return [target](AutopatchHarness &h) { return h.fileElement(h.url(QStringLiteral("/x")), target); };
    };
    // The targets lead to a folder that really exists, so a wrong write would succeed and be seen.
    // From app, sub/../../outside/x goes into sub, back to app, up to the common root and then
    // into outside.
    const Case cases[] = {
        {"../x", plain(QStringLiteral("../outside/x"))},
        {"sub/../../x", plain(QStringLiteral("sub/../../outside/x"))},
        {"a drive", plain(QStringLiteral("C:\\outside\\x"))},
        {"an absolute name", [](AutopatchHarness &h) {
             return h.fileElement(h.url(QStringLiteral("/x")), h.outside() + QStringLiteral("/x"));
         }},
        {"a folder that is a link to outside", [](AutopatchHarness &h) {
             // The text link/x looks harmless, as it has no dots and no leading slash; only
             // following the link shows that it leads outside.
             QFile::link(h.outside(), h.app(QStringLiteral("link")));
             return h.fileElement(h.url(QStringLiteral("/x")), QStringLiteral("link/x"));
         }},
        {"a file that is a link to outside", [](AutopatchHarness &h) {
             // Here the file outside exists beforehand, so the case can also notice it being
             // overwritten and not just a new entry.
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
             // The first address is on the allowed host, so /moved may be requested; it is the
             // step to /x on the other host that must not be taken.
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
        // Taken after the element is built, because that step may itself put a file into the
        // outside folder; taken earlier, that file would look like one the updater wrote.
        const QStringList before = h.outsideEntries();
        h.run();
        EXPECT_TRUE(h.logLines().value(1).endsWith(QStringLiteral("失败!")))
            << h.logLines().join('|').toStdString();
        EXPECT_EQ(h.outsideEntries(), before);
        // Runs over nothing where the folder was empty; where kept was placed, it checks that its
        // bytes are unchanged.
        for (const QString &entry : before)
            EXPECT_EQ(readBytes(h.outside() + QLatin1Char('/') + entry), "kept");
        // /x has no recorded digest, so its element carries the digest of zero bytes and would
        // fail after a download as well. The request count is what shows that the refusal came
        // before it.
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
    // The peer is declared before the harness, so the window is gone before the peer is.
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&peer] {
        QTcpSocket *socket = peer.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // Announces 100 bytes and sends 40. disconnectFromHost() first sends what is still
            // waiting, so the peer ends the connection in an orderly way and the shortfall shows
            // only against the announced length.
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
    // Given explicitly, because neither route was added through serve(). It is the digest of the
    // body at the end of the redirect.
    h.setManifest(h.fileElement(h.url(QStringLiteral("/moved")), QStringLiteral("x.bin"), sha256Of("moved here")));
    h.run();
    EXPECT_EQ(readBytes(h.app(QStringLiteral("x.bin"))), "moved here");
    EXPECT_TRUE(h.boxes().boxes().isEmpty());
}

TEST(Autopatch, IncompleteOrForeignElements)
{
    const struct
    {
        const char *name;
        // "S" and "D" stand for the address of /x and the digest of its body, filled in below.
        // They are replaced together with their quotes, so the S in SOURCEFILE or SHA256 is left
        // alone.
        const char *children;
        // Without TARGETFILE the name is empty, so the line begins with the colon. For ignored
        // elements the opening line is also the last one.
        const char *lastLine;
        bool fails;
    } cases[] = {
        {"names in another case are ignored", R"(<file SOURCEFILE="S" TARGETFILE="x"/><RunFile FILE="y"/>)",
         "系统正在升级......", false},
        {"deeper levels are ignored", R"(<GROUP><FILE SOURCEFILE="S" TARGETFILE="x"/></GROUP>)",
         "系统正在升级......", false},
        {"FILE without SOURCEFILE fails", R"(<FILE TARGETFILE="x" SHA256="D"/>)", "x: 正在下载......失败!", true},
        {"FILE without TARGETFILE fails", R"(<FILE SOURCEFILE="S" SHA256="D"/>)", ": 正在下载......失败!", true},
        {"a SHA256 that is not hex fails", R"(<FILE SOURCEFILE="S" TARGETFILE="x" SHA256="zz"/>)",
         "x: 正在下载......失败!", true},
        {"FILE without SHA256 fails", R"(<FILE SOURCEFILE="S" TARGETFILE="x"/>)", "x: 正在下载......失败!", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AutopatchHarness h;
        h.installScript(QStringLiteral("Trelmo"));
        h.server().addRoute(QStringLiteral("/x"), body("payload"));
        h.setManifest(QString::fromUtf8(c.children)
                          .replace(QStringLiteral("\"S\""),
                                   QLatin1Char('"') + h.url(QStringLiteral("/x")) + QLatin1Char('"'))
                          .replace(QStringLiteral("\"D\""), QLatin1Char('"') + sha256Of("payload") + QLatin1Char('"')));
        h.run();
        EXPECT_EQ(h.logLines().last(), QString::fromUtf8(c.lastLine));
        // Zero even where SOURCEFILE is good: a missing or malformed SHA256 fails the file before
        // anything is fetched.
        EXPECT_EQ(h.server().requestCount(QStringLiteral("/x")), 0);
        EXPECT_FALSE(QFileInfo::exists(h.app(QStringLiteral("x"))));
        EXPECT_EQ(h.boxes().boxes().size(), c.fails ? 1 : 0);
        // An ignored element does not stop the start of the client, while a failed one does.
        EXPECT_EQ(h.startedPrograms(!c.fails), c.fails ? QString() : QStringLiteral("Trelmo"));
    }
}

// The manifest names the files, their digests and the program to start: a server that is taken
// over must not be able to put anything of its own into the program directory.
TEST(Autopatch, OnlyAManifestTheMakerSignedIsActedOn)
{
    const struct
    {
        const char *name;
        std::function<void(AutopatchHarness &, const QByteArray &)> publish;
        bool installs;
    } cases[] = {
        {"signed by the maker",
         [](AutopatchHarness &h, const QByteArray &xml) {
             h.publish(xml, ManifestSignature::sign(xml, h.maker().secretKey));
         },
         true},
        {"one byte changed after signing",
         [](AutopatchHarness &h, const QByteArray &xml) {
             QByteArray changed = xml;
             // Changes the first occurrence, which is in the source address: /new.bin becomes
             // /New.bin. The length stays the same and the XML stays well-formed, so only the
             // signature, made from the unchanged bytes, can reveal it.
             changed[changed.indexOf("new.bin")] = 'N';
             h.publish(changed, ManifestSignature::sign(xml, h.maker().secretKey));
         },
         false},
        {"signed with another key",
         [](AutopatchHarness &h, const QByteArray &xml) {
             // A well-formed signature that matches the bytes, but made with a key that
             // Install.ini does not name.
             h.publish(xml, ManifestSignature::sign(xml, ManifestSignature::newKeyPair().secretKey));
         },
         false},
        {"no signature", [](AutopatchHarness &h, const QByteArray &xml) { h.publish(xml, {}); }, false},
        {"a signature that is no signature",
         [](AutopatchHarness &h, const QByteArray &xml) { h.publish(xml, "c2lnbmVk"); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AutopatchHarness h;
        h.installScript(QStringLiteral("Trelmo"));
        h.installScript(QStringLiteral("other.sh"));
        writeBytes(h.app(QStringLiteral("new.bin")), "old");
        h.serve(QStringLiteral("/new.bin"), "new");
        // The manifest names other.sh although Trelmo is installed too. An accepted manifest must
        // start the named one, and a refused one must start neither, not even the default client.
        c.publish(h, AutopatchHarness::manifest(h.fileElement(h.url(QStringLiteral("/new.bin")), QStringLiteral("new.bin"))
                                                + QStringLiteral("<RUNFILE FILE=\"other.sh\"/>")));
        h.run();
        EXPECT_EQ(readBytes(h.app(QStringLiteral("new.bin"))), c.installs ? "new" : "old");
        // No request at all for a refused manifest: the signature is checked before any file is
        // fetched.
        EXPECT_EQ(h.server().requestCount(QStringLiteral("/new.bin")), c.installs ? 1 : 0);
        EXPECT_EQ(h.startedPrograms(c.installs), c.installs ? QStringLiteral("other.sh") : QString());
        // A refused manifest ends without a box, unlike a file that fails after the manifest was
        // accepted.
        EXPECT_TRUE(h.boxes().boxes().isEmpty());
    }
}

// The maker's side: a key pair once, then a signature for every manifest published.
TEST(Signmanifest, TheMakersCommandSignsWhatTheUpdaterInstalls)
{
    QTemporaryDir maker;
    const QString key = maker.filePath(QStringLiteral("update.key"));
    // Returns the exit code, or -1 if the process did not end normally, so a crash is never taken
    // for the success code 0.
    const auto command = [](const QStringList &arguments, QByteArray *output = nullptr) {
        QProcess process;
        process.start(QStringLiteral(SIGNMANIFEST_BIN), arguments);
        EXPECT_TRUE(process.waitForFinished(10000));
        if (output)
            *output = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QByteArray printed;
    ASSERT_EQ(command({QStringLiteral("--new-key"), key}, &printed), 0);
    // In Qt's permission flags 0x0077 covers reading, writing and executing for the group and for
    // others; none of these may be set on the secret key.
    EXPECT_EQ(QFileInfo(key).permissions() & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
    const QByteArray keyBytes = readBytes(key);
    // A second --new-key on the same path must fail and leave the bytes alone, since updaters
    // holding the old public key would refuse manifests signed with a new one.
    EXPECT_NE(command({QStringLiteral("--new-key"), key}), 0) << "a key is never replaced";
    EXPECT_EQ(readBytes(key), keyBytes);
    ASSERT_TRUE(printed.startsWith("public_key=")) << printed.toStdString();
    const QString publicKey = QString::fromLatin1(printed.mid(int(qstrlen("public_key="))).trimmed());

    AutopatchHarness h;
    // Replaces the harness's own key before the window first reads Install.ini. From here on
    // setManifest() would sign with the wrong key, so the manifest goes out through publish() with
    // the command's signature.
    IniFile(AppPaths::installIni()).writeString(QStringLiteral("Update"), QStringLiteral("public_key"), publicKey);
    h.installScript(QStringLiteral("Trelmo"));
    h.serve(QStringLiteral("/a.bin"), "made by the maker");
    const QString manifestPath = maker.filePath(QStringLiteral("autopatch.xml"));

    // A FILE without its digest would never be installed: such a manifest is not signed.
    writeBytes(manifestPath, AutopatchHarness::manifest(AutopatchHarness::fileElement(
                                 h.url(QStringLiteral("/a.bin")), QStringLiteral("a.bin"), {}, false)));
    EXPECT_NE(command({key, manifestPath}), 0);
    // The refusal must not leave a signature file behind either, which could otherwise be
    // published with the manifest.
    EXPECT_FALSE(QFileInfo::exists(manifestPath + ManifestSignature::suffix));

    // The same bytes go into the file that is signed and onto the server; building the manifest
    // twice would risk a difference the signature does not cover.
    const QByteArray xml =
        AutopatchHarness::manifest(h.fileElement(h.url(QStringLiteral("/a.bin")), QStringLiteral("a.bin")));
    writeBytes(manifestPath, xml);
    ASSERT_EQ(command({key, manifestPath}), 0);
    h.publish(xml, readBytes(manifestPath + ManifestSignature::suffix));
    h.run();
    EXPECT_EQ(readBytes(h.app(QStringLiteral("a.bin"))), "made by the maker");
    EXPECT_EQ(h.startedPrograms(true), QStringLiteral("Trelmo"));
}

TEST(Autopatch, AnUnreadableManifestEndsSilently)
{
    const struct
    {
        const char *name;
        // The 404 case arranges nothing: with no route for the manifest, the server has nothing to
        // give.
        std::function<void(AutopatchHarness &)> arrange;
    } cases[] = {
        {"not XML", [](AutopatchHarness &h) {
             // Signed correctly, so that it is the parsing that fails and not the signature.
             h.publish("<FILE", ManifestSignature::sign("<FILE", h.maker().secretKey));
         }},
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
    // A folder with something in it takes the name of the temporary file, so a file of that name
    // cannot be created, and removing an empty folder would not clear the way.
    QDir().mkpath(h.app(QStringLiteral("one.bin.tmp/blocker")));
    h.serve(QStringLiteral("/one.bin"), "new one");
    h.serve(QStringLiteral("/two.bin"), "new two");
    h.setManifest(h.fileElement(h.url(QStringLiteral("/one.bin")), QStringLiteral("one.bin"))
                  + h.fileElement(h.url(QStringLiteral("/two.bin")), QStringLiteral("two.bin")));
    h.run();
    ASSERT_EQ(h.boxes().boxes().size(), 1);
    // The title differs from the one shown for failed downloads, which tells the two kinds of
    // failure apart.
    EXPECT_EQ(h.boxes().boxes().first().title, QStringLiteral("系统提示"));
    EXPECT_TRUE(h.boxes().boxes().first().text.contains(QStringLiteral("one.bin.tmp")));
    // Unlike a failed download, after which the remaining files are still fetched, this error
    // stops the run at the first file.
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
    // The run has closed the window, so showing it again gives a second activation of the same
    // object.
    h.window().show();
    h.window().activateWindow();
    // Gives a wrongly started second run time to send its request before the count is compared.
    QTest::qWait(200);
    EXPECT_EQ(h.server().requestCount(kManifestPath), manifestRequests);
}

TEST(AutopatchLaunch, OnlyTheLaunchWordStartsTheUpdater)
{
    const QString program = QStringLiteral("autopatch");
    // The list has the program name first, so the word must be at index 1 and match exactly:
    // another case or a word further back is refused.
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
        // The exit code only has a meaning after a normal exit, so both are checked.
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
