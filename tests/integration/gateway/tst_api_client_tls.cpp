/*
 * Creates two separate certificate authorities with the openssl command line tool, starts one
 * sandbox server on a certificate from each, and configures the client with the CA of only the
 * first. The setup slot has to finish before the tests, which use the sandboxes and application
 * settings it leaves behind. Each test stores credentials issued by the sandbox it is about to
 * call, then sends a whoami request through a new ApiClient.
 */
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "json/json_reader.h"
#include "net/api_client.h"
#include "util/errors.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using vtl::test::run;
using vtl::test::Sandbox;

namespace {

// A throw-away CA and a server certificate for 127.0.0.1 signed by it.
bool makeCertificates(const QString &dir, const QString &name)
{
    auto openssl = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(QStringLiteral("openssl"), args);
        // A tool that cannot be started, runs past 30 seconds or exits with a nonzero code all
        // count as failure.
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    const QString ca = name + QStringLiteral("-ca");
    QFile ext(dir + QStringLiteral("/san.ext"));
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=IP:127.0.0.1\n");
    // Closing flushes the buffered text to disk before openssl, a separate process, reads the
    // file.
    ext.close();
    // Each step reads files the previous one wrote, and the chain stops at the first failure. For
    // "good" it leaves good-ca.pem, good.key and good.pem, among others. The address extension is
    // supplied at signing, because the request does not carry it.
    return openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=" + ca,
                    "-keyout", ca + ".key", "-out", ca + ".pem"})
        && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", name + ".key",
                    "-out", name + ".csr"})
        && openssl({"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                    "-CAcreateserial", "-days", "1", "-extfile", "san.ext", "-out", name + ".pem"});
}

} // namespace

// TLS against the sandbox: a certificate of the configured extra CA is accepted, any other is not.
class TestApiClientTls : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir, so both sandboxes are destroyed before the directory with their
    // certificate files is removed.
    std::unique_ptr<Sandbox> trusted;
    std::unique_ptr<Sandbox> untrusted;
    LocalStorage storage;

    Config whoami(Sandbox &s)
    {
        Config c;
        c.url = QUrl(s.url(QStringLiteral("core"), QStringLiteral("https")) + QStringLiteral("/Echo/whoami"));
        c.response = ResponseBody::json();
        return c;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_api_client_tls"));
        LocalStorage::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        QVERIFY(makeCertificates(dir.path(), QStringLiteral("good")));
        QVERIFY(makeCertificates(dir.path(), QStringLiteral("other")));
        auto tls = [&](const QString &name) {
            return QStringList{QStringLiteral("--tls-cert"), dir.filePath(name + QStringLiteral(".pem")),
                               QStringLiteral("--tls-key"), dir.filePath(name + QStringLiteral(".key"))};
        };
        trusted = std::make_unique<Sandbox>(tls(QStringLiteral("good")));
        untrusted = std::make_unique<Sandbox>(tls(QStringLiteral("other")));
        Settings settings = trusted->clientSettings(QStringLiteral("https"));
        // This is the CA's own certificate, not the server's good.pem, so acceptance depends on
        // the signature chain.
        settings.caCertificateFile = dir.filePath(QStringLiteral("good-ca.pem"));
        VantrelApp::setSettings(settings);
        VantrelApp::configureCore();
    }

    void trustedCertificateIsAccepted()
    {
        run(storage.setCredentials(trusted->issueCredentials()));
        ApiClient client(nullptr, &storage, VantrelApp::clientId());
        QVERIFY(run(client.request(whoami(*trusted))).json->root().is_object());
    }

    void otherCertificateIsRefused()
    {
        run(storage.setCredentials(untrusted->issueCredentials()));
        ApiClient client(nullptr, &storage, VantrelApp::clientId());
        QVERIFY_THROWS_EXCEPTION(TransportError, run(client.request(whoami(*untrusted))));
        // The exception alone would not show how far the call got; an empty journal for the
        // service whoami addresses shows that no request was recorded there.
        QVERIFY(untrusted->journal(QStringLiteral("core")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestApiClientTls)
#include "tst_api_client_tls.moc"
