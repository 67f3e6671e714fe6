#include "sandbox.h"
#include "test_support.h"

#include "auth/local_storage.h"
#include "auth/secret_store.h"
#include "util/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <qt6keychain/keychain.h>

#include <cstdio>

#include <QCoro/QCoroTask>

using oauth::Credentials;

namespace {

using vtl::test::run;

Credentials fullCredentials()
{
    Credentials c;
    c.accessToken = QStringLiteral("access-%1").arg(QDateTime::currentMSecsSinceEpoch());
    c.refreshToken = QStringLiteral("refresh-%1").arg(QDateTime::currentMSecsSinceEpoch());
    c.idToken = QStringLiteral("id-token");
    c.tokenEndpoint = QStringLiteral("https://sso:4700/connect/token");
    c.scopes = QStringList{QStringLiteral("openid")};
    c.expiration = QDateTime::currentMSecsSinceEpoch() + 3600'000;
    vtl::test::recordSecret(c.accessToken);
    vtl::test::recordSecret(*c.refreshToken);
    return c;
}

void nameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VantrelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_local_storage"));
}

// The "next run" of the client is another process: it has to find the key in the keyring, not in
// the memory of the process that sealed. This binary plays that process when started as
//   tst_local_storage --store-process <store file> seal <n> | read
// "seal n" stores credentials n times over (access token "sealed-<i>"), "read" prints what a
// fresh store finds: "credentials sealed-<i>", "credentials absent" or "error <text>", then
// "removed <n>" when it dropped values it could not open.
int storeProcess(const QString &file, const QString &command, int count)
{
    nameTheApplication();
    LocalStorage::setStoreFile(file);
    LocalStorage storage;
    try {
        if (command == QLatin1String("seal")) {
            for (int i = 1; i <= count; ++i) {
                Credentials c;
                c.accessToken = QStringLiteral("sealed-%1").arg(i);
                run(storage.setCredentials(c));
            }
            return 0;
        }
        vtl::test::LogCapture log;
        const auto stored = run(storage.getCredentials());
        std::printf("credentials %s\n", stored ? qPrintable(stored->accessToken) : "absent");
        const qsizetype removed = log.developerLines().filter(QStringLiteral("could not be opened")).size();
        if (removed)
            std::printf("removed %d\n", int(removed));
    } catch (const std::exception &e) {
        std::printf("error %s\n", e.what());
    }
    return 0;
}

QString runStoreProcess(const QString &file, const QStringList &command)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--store-process"), file} + command);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("store process failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The keyring entry that holds the storage key: replaced by `base64Key`, or removed when empty.
QKeychain::Error changeStorageKey(const QByteArray &base64Key)
{
    std::unique_ptr<QKeychain::Job> job;
    if (base64Key.isEmpty()) {
        auto remove = std::make_unique<QKeychain::DeletePasswordJob>(SecretStore::keyringService());
        remove->setKey(QStringLiteral("storage-key"));
        job = std::move(remove);
    } else {
        auto write = std::make_unique<QKeychain::WritePasswordJob>(SecretStore::keyringService());
        write->setKey(QStringLiteral("storage-key"));
        write->setTextData(QString::fromLatin1(base64Key));
        job = std::move(write);
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, [&] { finished = true; });
    job->start();
    vtl::test::waitFor([&] { return finished; });
    return job->error();
}

bool keyringHoldsStorageKey()
{
    QKeychain::ReadPasswordJob read(SecretStore::keyringService());
    read.setAutoDelete(false);
    read.setKey(QStringLiteral("storage-key"));
    bool finished = false;
    QObject::connect(&read, &QKeychain::Job::finished, [&] { finished = true; });
    read.start();
    vtl::test::waitFor([&] { return finished; });
    return read.error() == QKeychain::NoError;
}

} // namespace

// Runs against the real keyring of the session bus; run again with VANTREL_TEST_NO_KEYRING=1 and
// no reachable bus, where nothing secret may be written at all.
class TestLocalStorage : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString storeFile;
    bool noKeyring = qEnvironmentVariableIsSet("VANTREL_TEST_NO_KEYRING");

    QByteArray storeText() const
    {
        QFile f(storeFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void initTestCase()
    {
        nameTheApplication();
        storeFile = dir.filePath(QStringLiteral("store.ini"));
        LocalStorage::setStoreFile(storeFile);
    }

    void init() { QFile::remove(storeFile); }

    void credentialsAreSealedInTheStore()
    {
        if (noKeyring)
            QSKIP("needs a keyring");
        const Credentials c = fullCredentials();
        LocalStorage storage;
        run(storage.setCredentials(c));
        QCOMPARE(storage.credentials(), c);

        const QByteArray text = storeText();
        QVERIFY(text.contains("credentials"));
        QVERIFY(!text.contains(c.accessToken.toUtf8()));
        QVERIFY(!text.contains(c.refreshToken->toUtf8()));
        QVERIFY(!text.contains("accessToken"));

        LocalStorage nextRun;
        QCOMPARE(run(nextRun.getCredentials()), c);
        // Reading hands out a copy: the in-memory credentials the gateway uses stay whole.
        QCOMPARE(nextRun.credentials(), c);
        QCOMPARE(run(nextRun.getCredentials()), c);
        QCOMPARE(nextRun.credentials(), c);
    }

    // Each seal of a run must use the same key as the first: a value that only the sealing
    // process itself can open is lost at the next start.
    void sealedValuesOpenInTheNextProcess_data()
    {
        QTest::addColumn<int>("seals");
        for (int n : {1, 2, 3, 4, 6})
            QTest::addRow("%d seals", n) << n;
    }
    void sealedValuesOpenInTheNextProcess()
    {
        QFETCH(int, seals);
        if (noKeyring)
            QSKIP("needs a keyring");
        QCOMPARE(runStoreProcess(storeFile, {QStringLiteral("seal"), QString::number(seals)}), QString());
        QVERIFY(!storeText().contains(QStringLiteral("sealed-%1").arg(seals).toUtf8()));
        QCOMPARE(runStoreProcess(storeFile, {QStringLiteral("read")}), QStringLiteral("credentials sealed-%1").arg(seals));
    }

    // A sealed value that the keyring's key cannot open is lost for good: it counts as absent and
    // is removed, so that every later start does not fail on it, and the next sign-in works.
    void unopenableValuesCountAsAbsent_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the keyring lost its key") << QStringLiteral("remove key");
        QTest::newRow("the keyring holds another key") << QStringLiteral("other key");
        QTest::newRow("one bit flipped") << QStringLiteral("flip bit");
        QTest::newRow("cut short") << QStringLiteral("cut short");
    }
    void unopenableValuesCountAsAbsent()
    {
        QFETCH(QString, change);
        if (noKeyring)
            QSKIP("needs a keyring");
        QCOMPARE(runStoreProcess(storeFile, {QStringLiteral("seal"), QStringLiteral("1")}), QString());
        const QString sealed = QSettings(storeFile, QSettings::IniFormat).value(QStringLiteral("credentials")).toString();
        QVERIFY(SecretStore::isSealed(sealed));
        const QString prefix = QStringLiteral("vtl-sealed:1:");
        QByteArray raw = QByteArray::fromBase64(sealed.mid(prefix.size()).toLatin1());
        if (change == QLatin1String("remove key")) {
            QCOMPARE(changeStorageKey({}), QKeychain::NoError);
        } else if (change == QLatin1String("other key")) {
            QCOMPARE(changeStorageKey(QByteArray(32, '\x5a').toBase64()), QKeychain::NoError);
        } else {
            if (change == QLatin1String("flip bit"))
                raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 0x04); // full length: the tag check fails
            else
                raw.truncate(20);
            QSettings(storeFile, QSettings::IniFormat)
                .setValue(QStringLiteral("credentials"), prefix + QString::fromLatin1(raw.toBase64()));
        }

        QCOMPARE(runStoreProcess(storeFile, {QStringLiteral("read")}), QStringLiteral("credentials absent\nremoved 1"));
        QVERIFY(!QSettings(storeFile, QSettings::IniFormat).contains(QStringLiteral("credentials")));
        if (change == QLatin1String("remove key"))
            QVERIFY2(!keyringHoldsStorageKey(), "opening a value made a new key");
        QCOMPARE(runStoreProcess(storeFile, {QStringLiteral("read")}), QStringLiteral("credentials absent"));

        // The next sign-in seals under the keyring's key again.
        QCOMPARE(runStoreProcess(storeFile, {QStringLiteral("seal"), QStringLiteral("2")}), QString());
        QCOMPARE(runStoreProcess(storeFile, {QStringLiteral("read")}), QStringLiteral("credentials sealed-2"));
    }

    void verifierIsSealedAndConsumable()
    {
        if (noKeyring)
            QSKIP("needs a keyring");
        const QString verifier = Util::createCodeVerifier();
        LocalStorage storage;
        run(storage.setGrantCodeVerifier(verifier));
        QVERIFY(!storeText().contains(verifier.toUtf8()));
        QCOMPARE(run(LocalStorage().getGrantCodeVerifier()), verifier);
        run(storage.deleteGrantCodeVerifier());
        QCOMPARE(run(storage.getGrantCodeVerifier()), std::nullopt);
    }

    void storedValuesAreReadAsTheyCome()
    {
        if (noKeyring)
            QSKIP("needs a keyring");
        Credentials minimal;
        minimal.accessToken = QStringLiteral("minimal-access");
        {
            QSettings raw(storeFile, QSettings::IniFormat);
            raw.setValue(QStringLiteral("credentials"), QString::fromUtf8(minimal.toJson())); // from before sealing
        }
        QCOMPARE(run(LocalStorage().getCredentials()), minimal);

        {
            QSettings raw(storeFile, QSettings::IniFormat);
            raw.setValue(QStringLiteral("credentials"), QString());
        }
        QCOMPARE(run(LocalStorage().getCredentials()), std::nullopt);

        // Sealed text that opens but is no credentials record fails the read and stays where it is.
        const QString damaged = run(SecretStore::shared().seal(QStringLiteral("credentials"), "{\"accessToken\":7}"));
        {
            QSettings raw(storeFile, QSettings::IniFormat);
            raw.setValue(QStringLiteral("credentials"), damaged);
        }
        QVERIFY_THROWS_EXCEPTION(FormatError, run(LocalStorage().getCredentials()));
        QCOMPARE(QSettings(storeFile, QSettings::IniFormat).value(QStringLiteral("credentials")).toString(), damaged);
    }

    void deletionAndCopies()
    {
        LocalStorage storage;
        run(storage.setCredentials(fullCredentials()));
        run(storage.deleteCredentials());
        QCOMPARE(storage.credentials(), std::nullopt);
        QCOMPARE(run(storage.getCredentials()), std::nullopt);

        // Application credentials live in memory only and leave a stored sign-in alone.
        const Credentials user = fullCredentials();
        run(storage.setCredentials(user));
        const QByteArray before = storeText();
        Credentials app;
        app.accessToken = QStringLiteral("app-token-xyz");
        run(storage.setAppCredentials(app));
        QCOMPARE(storeText(), before);
        QCOMPARE(storage.appCredentials(), app);
        QCOMPARE(storage.credentials(), user);
    }

    void userNameIsPlainAndReadEachTimeUntilSet()
    {
        LocalStorage storage;
        QCOMPARE(run(storage.getUserName()), std::nullopt);
        QSettings(storeFile, QSettings::IniFormat).setValue(QStringLiteral("user_name"), QStringLiteral("Dana Demo"));
        QCOMPARE(run(storage.getUserName()), QStringLiteral("Dana Demo")); // read again, not cached
        run(storage.setUserName(QStringLiteral("Zoë")));
        QCOMPARE(run(LocalStorage().getUserName()), QStringLiteral("Zoë"));
    }

    void withoutKeyringNothingSecretIsWritten()
    {
        if (!noKeyring)
            QSKIP("runs without a keyring");
        vtl::test::LogCapture log;
        const Credentials c = fullCredentials();
        LocalStorage storage;
        run(storage.setCredentials(c));
        run(storage.setGrantCodeVerifier(QStringLiteral("verifier-that-must-not-land")));
        QCOMPARE(storage.credentials(), c); // kept for this run
        const QByteArray text = storeText();
        QVERIFY(!text.contains("credentials"));
        QVERIFY(!text.contains("verifier-that-must-not-land"));
        QVERIFY(!text.contains(c.accessToken.toUtf8()));
        QVERIFY(log.contains(QStringLiteral("will not be remembered")));
        QCOMPARE(run(LocalStorage().getCredentials()), std::nullopt);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--store-process"))
        return storeProcess(args[2], args[3], args.value(4).toInt());
    TestLocalStorage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_local_storage.moc"
