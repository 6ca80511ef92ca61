/*
 * Runs the web login in which a seller grants the program access to the shop. navigate() loads the
 * platform's address and remembers it, grant() asks the page for its text, and finishGrant()
 * compares the page's origin with the remembered address before it fills the result and accepts.
 * The two asynchronous ends of grant(), script answer and timer, share one flag so that the dialog
 * is finished once.
 */
#include "service/ufrmAuth.h"

#include "common/SecureAddress.h"

#include <QHBoxLayout>
#include <memory>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The page answers at once; the limit only keeps a stuck renderer from holding the dialog.
constexpr int bodyTextTimeoutMs = 5000;

// port(-1) gives -1 for an address that names no port, so two such addresses match, while -1
// against 8443 does not.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

// The seller types the account's password into these pages: the window itself goes nowhere over
// plain http off this machine.
class AuthPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return !isMainFrame || SecureAddress::isAllowed(url);
    }
};

} // namespace

TfrmAuth::TfrmAuth(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAuth"));
    setWindowTitle(caption);
    setFixedSize(860, 620);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QWebEngineView(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // The filtering page has to be in place before navigate() starts a load. Its parent is the
    // view, which deletes it.
    m_browser->setPage(new AuthPage(m_browser));
    layout->addWidget(m_browser, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(panel);
    buttons->addStretch(1);
    m_btOK = new QPushButton(QStringLiteral("授权"), panel);
    m_btOK->setObjectName(QStringLiteral("btOK"));
    m_btCancel = new QPushButton(QStringLiteral("退出"), panel);
    m_btCancel->setObjectName(QStringLiteral("btCancel"));
    for (QPushButton *button : {m_btOK, m_btCancel}) {
        // Enter pressed in the dialog would otherwise click a button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addWidget(panel);

    connect(m_browser, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            m_hasDocument = true;
        emit pageLoaded(ok);
    });
    connect(m_btOK, &QPushButton::clicked, this, &TfrmAuth::grant);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmAuth::~TfrmAuth() = default;

void TfrmAuth::navigate(const QUrl &url)
{
    m_hasDocument = false;
    m_container = url;
    m_browser->load(url);
}

void TfrmAuth::grant()
{
    if (m_granting)
        return;
    // Accepts even though nothing was loaded; the caller tells this case apart by hasDocument().
    if (!m_hasDocument) {
        finishGrant(QString());
        return;
    }
    m_granting = true;
    m_btOK->setEnabled(false);
    // The script's answer may arrive after the dialog is destroyed, hence the guarded pointer. The
    // timer below has the dialog as its context and is dropped with it.
    QPointer<TfrmAuth> self(this);
    auto done = std::make_shared<bool>(false);
    m_browser->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                     [self, done](const QVariant &result) {
                                         if (!self || *done)
                                             return;
                                         *done = true;
                                         self->finishGrant(result.toString());
                                     });
    // After 5000 ms without an answer the body text counts as empty, but the address and title are
    // still taken.
    QTimer::singleShot(bodyTextTimeoutMs, this, [this, done] {
        if (*done)
            return;
        *done = true;
        finishGrant(QString());
    });
}

void TfrmAuth::finishGrant(const QString &bodyText)
{
    const QUrl page = m_browser->url();
    m_answeredByContainer = sameOrigin(page, m_container);
    m_texts = {};
    if (m_answeredByContainer) {
        m_texts.pageText = bodyText;
        // The & keeps the title from running into the last query value: an address ending in
        // top_session=ab with the title ok gives top_session=ab&ok.
        m_texts.statusText = page.toString(QUrl::FullyEncoded) + QLatin1Char('&') + m_browser->title();
    }
    m_granting = false;
    m_btOK->setEnabled(true);
    accept();
}
