/*
 * Downloads one URL at a time into a device the caller supplies, holding the caller in a nested
 * event loop while the reply's signals do the work. get() checks the address, sends the request,
 * writes and hashes each chunk as it arrives, and after the loop turns the reply's final state
 * into true or an error text. m_reply marks the transfer in flight: it makes a second get() fail
 * and gives abort() its target. After a false return the sink may already hold part of the body,
 * so the caller has to discard it.
 */
#include "UpdateTransfer.h"

#include "common/SecureAddress.h"

#include "common/HttpProxy.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

int statusOf(const QNetworkReply *reply)
{
    // Without an HTTP answer the attribute is an invalid variant, which converts to 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

UpdateTransfer::UpdateTransfer(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_timeoutMs(timeoutMs)
    , m_manager(new QNetworkAccessManager(this))
{
    HttpProxy::apply(m_manager);
}

UpdateTransfer::~UpdateTransfer()
{
    abort();
}

void UpdateTransfer::abort()
{
    if (!m_reply)
        return;
    m_aborted = true;
    m_reply->abort();
}

// error must not be null, because the failure paths write through it unchecked; digest may be
// null.
bool UpdateTransfer::get(const QUrl &url, QIODevice *sink, QString *error, QCryptographicHash *digest)
{
    const QString shown = url.toDisplayString(QUrl::RemoveUserInfo);
    if (!SecureAddress::isAllowed(url)) {
        *error = QStringLiteral("不允许的下载地址: %1").arg(shown);
        return false;
    }
    // Slots run while the nested loop below waits, so a second call can arrive before the first
    // has returned.
    if (m_reply) {
        *error = QStringLiteral("上一个下载尚未结束");
        return false;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // With this policy Qt holds each redirect until redirectAllowed is emitted, which the
    // redirected handler does only for an allowed address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // The body arrives as sent, so its length can be held against the announced one.
    request.setRawHeader("Accept-Encoding", "identity");

    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    m_aborted = false;
    QString failure;
    bool began = false;
    qint64 written = 0;

    // Keeps the first reason. The abort then finishes the reply, which ends the wait below.
    const auto fail = [&](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    connect(reply, &QNetworkReply::redirected, this, [&, reply](const QUrl &next) {
        if (SecureAddress::isAllowed(next))
            emit reply->redirectAllowed();
        else
            fail(QStringLiteral("不允许的转向地址: %1").arg(next.toDisplayString(QUrl::RemoveUserInfo)));
    });
    connect(reply, &QNetworkReply::readyRead, this, [&, reply] {
        // Only a successful answer's body belongs in the file; error pages are not written.
        if (!isSuccess(statusOf(reply)))
            return;
        const QByteArray chunk = reply->readAll();
        if (sink->write(chunk) != chunk.size()) {
            fail(QStringLiteral("写入文件失败: %1").arg(sink->errorString()));
            return;
        }
        written += chunk.size();
        if (digest)
            digest->addData(chunk);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [&, reply](qint64 received, qint64 total) {
        if (!isSuccess(statusOf(reply)))
            return;
        if (!began) {
            began = true;
            // A total of 0 or -1 is passed on as -1, so listeners have a single value for an
            // unknown size.
            emit transferBegan(total > 0 ? total : -1);
        }
        emit transferProgress(received, total > 0 ? total : -1);
    });

    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, and the loop would then wait
    // forever.
    if (!reply->isFinished())
        loop.exec();
    // The loop also ends when the application quits: an unfinished transfer is no success.
    if (!reply->isFinished())
        fail(QStringLiteral("下载未完成: %1").arg(shown));
    m_reply = nullptr;
    // The handlers above hold references to this call's locals.
    reply->disconnect(this);
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    emit transferEnded();

    const int status = statusOf(reply);
    const QNetworkReply::NetworkError code = reply->error();
    // The order of these checks matters: fail() and abort() both leave a cancelled reply, so their
    // causes are ruled out before a cancellation is read as the time-out. The HTTP status goes
    // before the network error because Qt also reports a 404 as an error code.
    if (!failure.isEmpty()) {
        *error = failure;
        return false;
    }
    if (m_aborted) {
        *error = QStringLiteral("下载已中止: %1").arg(shown);
        return false;
    }
    if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError) {
        *error = QStringLiteral("下载超时(%1毫秒): %2").arg(m_timeoutMs).arg(shown);
        return false;
    }
    if (status != 0 && !isSuccess(status)) {
        *error = QStringLiteral("HTTP错误 %1: %2").arg(status).arg(shown);
        return false;
    }
    if (code != QNetworkReply::NoError) {
        *error = QStringLiteral("网络错误(%1): %2").arg(int(code)).arg(reply->errorString());
        return false;
    }
    if (!isSuccess(status)) {
        *error = QStringLiteral("没有HTTP应答: %1").arg(shown);
        return false;
    }
    // Whatever is left after the last readyRead.
    const QByteArray rest = reply->readAll();
    if (!rest.isEmpty()) {
        if (sink->write(rest) != rest.size()) {
            *error = QStringLiteral("写入文件失败: %1").arg(sink->errorString());
            return false;
        }
        written += rest.size();
        if (digest)
            digest->addData(rest);
    }
    // A peer that closes early without saying so still must not pass for a whole file.
    bool announced = false;
    // announced stays false without a Content-Length, and then the length is not checked. With
    // 1000 announced and 600 written, the call fails.
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && length != written) {
        *error = QStringLiteral("下载不完整(%1/%2字节): %3").arg(written).arg(length).arg(shown);
        return false;
    }
    return true;
}
