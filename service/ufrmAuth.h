#pragma once

#include "service/ShopKeys.h"

#include <QDialog>
#include <QUrl>

class QPushButton;
class QWebEngineView;

// "登入授权": the platform's authorisation container page in a web view over a bottom panel with
// "授权" (OK) and "退出" (cancel). The seller logs in and grants access; the platform then shows a
// page whose text or address carries top_session and top_parameters.
//
// "授权" first reads the page's body text (document.body.innerText) and then closes the dialog;
// texts() holds that text and, as the status text, the final address and the page title. Only a
// page of the authorisation address's own host (scheme, host and port) may answer: on any other
// page texts() stays empty and answeredByContainer() is false. The browser goes to plain-http
// addresses only on this machine, so the seller's login never crosses the network in the clear.
class TfrmAuth : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral("登入授权");

    explicit TfrmAuth(QWidget *parent = nullptr);
    ~TfrmAuth() override;

    void navigate(const QUrl &url);
    QWebEngineView *browser() const { return m_browser; }
    // A page has been loaded into the view.
    bool hasDocument() const { return m_hasDocument; }
    // Valid once the dialog closed with "授权".
    AuthPageTexts texts() const { return m_texts; }
    // Whether the page on screen at "授权" was one of the authorisation address's host.
    bool answeredByContainer() const { return m_answeredByContainer; }

    // "授权": reads the page, then accepts.
    void grant();

signals:
    // A page finished loading (the final one after the platform's redirects, among others).
    void pageLoaded(bool ok);

private:
    void finishGrant(const QString &bodyText);

    QWebEngineView *m_browser;
    QPushButton *m_btOK;
    QPushButton *m_btCancel;
    AuthPageTexts m_texts;
    QUrl m_container;
    bool m_answeredByContainer = false;
    bool m_hasDocument = false;
    bool m_granting = false;
};
