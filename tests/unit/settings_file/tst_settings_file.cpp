// Settings::load over real files: INI text as people write it and as Qt's settings writer writes
// it, values that are no text, and files too large to be a settings file.

#include "app/startup.h"
#include "app/vantrel_app.h"
#include "util/ini_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>
#include <QUrl>

namespace {

using Expected = QList<QPair<QString, QString>>; // key -> value the client must end with

// Maps a key of the tables to the Settings field it ends in, through one small function for each
// key. A marker text tells an unset optional address from an empty one. A key without an entry
// yields an empty std::function, and calling that throws std::bad_function_call, so a row with a
// new key needs an entry here first.
QString valueOf(const Settings &s, const QString &key)
{
    static const QHash<QString, std::function<QString(const Settings &)>> fields{
        {QStringLiteral("service/host"), [](const Settings &s) { return s.serviceHost; }},
        {QStringLiteral("service/core_url"), [](const Settings &s) { return s.coreUrl.value_or(QStringLiteral("<none>")); }},
        {QStringLiteral("service/fleet_url"), [](const Settings &s) { return s.fleetUrl.value_or(QStringLiteral("<none>")); }},
        {QStringLiteral("service/identity_url"),
         [](const Settings &s) { return s.identityUrl.value_or(QStringLiteral("<none>")); }},
        {QStringLiteral("service/avatar_url"), [](const Settings &s) { return s.avatarUrl; }},
        {QStringLiteral("oauth/client_id"), [](const Settings &s) { return s.clientId; }},
        {QStringLiteral("oauth/trusted_client_secret"), [](const Settings &s) { return s.trustedClientSecret; }},
        {QStringLiteral("tracking/dsn"), [](const Settings &s) { return s.dsn; }},
        {QStringLiteral("tls/ca_certificate"), [](const Settings &s) { return s.caCertificateFile; }},
    };
    return fields.value(key)(s);
}

// The file Qt's settings writer makes of one value.
QByteArray writtenByQt(const QString &key, const QVariant &v)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qt.ini"));
    {
        // QSettings writes its values out when it is destroyed, so this block has to end before
        // the file is opened below.
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(key, v);
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the settings written");
    return f.readAll();
}

} // namespace

// One temporary directory, made and removed with the object, is shared by the slots, and files in
// it outlive a row: settings.ini is rewritten by write, written.ini is removed before each use,
// and absent.ini must not be created by a slot.
class TestSettingsFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("settings.ini"));
        QFile f(path);
        // The file closes when f goes out of scope, so the content is on disk before the caller
        // loads it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the settings file");
        f.write(content);
        return path;
    }

private slots:
    // Runs before the other slots, so that a value inherited from the environment reaches neither
    // Settings::load nor the client process started below.
    void initTestCase() { qunsetenv("VANTREL_TRUSTED_CLIENT_SECRET"); }

    void readsText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Expected>("expected");
        const QString host = QStringLiteral("service/host"), avatar = QStringLiteral("service/avatar_url"),
                      secret = QStringLiteral("oauth/trusted_client_secret"), core = QStringLiteral("service/core_url");
        const QString defaultHost = QStringLiteral("service.vantrel.app"),
                      defaultAvatar = QStringLiteral("https://service.vantrel.app/assets/avatar.png");

        // Spaces around the key and value and the carriage return are dropped, and a line that
        // starts with a semicolon is a comment.
        QTest::newRow("sections") << QByteArray("; the test service\n[service]\nhost = sandbox.test \r\n"
                                                "core_url=http://127.0.0.1:4300\n\n[oauth]\ntrusted_client_secret=s3cret\n")
                                  << Expected{{host, "sandbox.test"}, {core, "http://127.0.0.1:4300"}, {secret, "s3cret"}};
        // [General] stands for no section, and both a backslash and a slash in a key separate
        // section and name.
        QTest::newRow("keys outside sections") << QByteArray("[General]\nservice\\host=a.test\ntracking/dsn=d\n")
                                               << Expected{{host, "a.test"}, {QStringLiteral("tracking/dsn"), "d"}};
        // The value is quoted text, a space and then escapes. The quotes keep the comma, semicolon
        // and equals sign as text; \x41 (hexadecimal) and \101 (octal) are both 65, the letter A.
        // Outside quotes the semicolon starts a comment, and the space before it is dropped.
        QTest::newRow("quotes and escapes")
            << QByteArray("[oauth]\ntrusted_client_secret=\"a,b;c=d\" \\\"\\\\\\t\\x41\\101 ; comment\n")
            << Expected{{secret, "a,b;c=d \"\\\tAA"}};
        QTest::newRow("spaces kept in quotes") << QByteArray("[service]\nhost=\"  x  \"\n")
                                               << Expected{{host, "  x  "}};
        QTest::newRow("continued line") << QByteArray("[service]\nhost=ab\\\ncd\n") << Expected{{host, "abcd"}};
        QTest::newRow("last key wins") << QByteArray("[service]\nhost=one\n[oauth]\n[service]\nhost=two\n")
                                       << Expected{{host, "two"}};
        // An empty value is a text of its own and replaces the default; for the optional core_url
        // it means unset.
        QTest::newRow("empty text") << QByteArray("[service]\nhost=\navatar_url=\"\"\ncore_url=\n")
                                    << Expected{{host, ""}, {avatar, ""}, {core, "<none>"}};
        QTest::newRow("doubled at sign") << QByteArray("[service]\nhost=@@Variant(x)\n")
                                         << Expected{{host, "@Variant(x)"}};
        QTest::newRow("byte array") << QByteArray("[service]\nhost=@ByteArray(b.test)\n") << Expected{{host, "b.test"}};
        QTest::newRow("UTF-8") << QByteArray("[service]\nhost=h\xc3\xa9te.test\n")
                               << Expected{{host, QStringLiteral("h\u00e9te.test")}};
        // A value that is no text keeps the default: a list, an invalid value, and any
        // "@Variant(...)", whose QDataStream decoding a crafted length makes allocate without bound.
        QTest::newRow("list") << QByteArray("[service]\nhost=a, b\n") << Expected{{host, defaultHost}};
        QTest::newRow("invalid") << QByteArray("[service]\nhost=@Invalid()\n") << Expected{{host, defaultHost}};
        // QSettings stores a QUrl in the @Variant form, so even a file that Qt wrote itself leaves
        // the default in place here.
        QTest::newRow("variant text")
            << writtenByQt(avatar, QUrl(QStringLiteral("https://evil.test/a.png")))
            << Expected{{avatar, defaultAvatar}};
        QTest::newRow("variant of 2 GiB") << QByteArray("[service]\nhost=@Variant(\\0\\0\\0\\f\\0\\x7f\\xff\\xff\\xff)\n")
                                          << Expected{{host, defaultHost}};
        // A refused value does not use up its key: the later text for the same key still counts.
        QTest::newRow("variant before a text") << QByteArray("[service]\nhost=@Variant(\\0\\0\\0\\n)\nhost=c.test\n")
                                               << Expected{{host, "c.test"}};
        QByteArray large = "[service]\nhost=big.test\n";
        // The padding alone fills the limit, and the lines before it take the file past it. The
        // host at the top is well formed, so getting the default shows that the file is refused
        // whole and not read up to the limit.
        large += "[padding]\n" + QByteArray(ini::kMaxFileSize, ';');
        QTest::newRow("file too large") << large << Expected{{host, defaultHost}};
        QTest::newRow("no file") << QByteArray() << Expected{{host, defaultHost}, {avatar, defaultAvatar}};
    }

    void readsText()
    {
        QFETCH(QByteArray, content);
        QFETCH(Expected, expected);
        // Empty content stands for a missing file, so a row cannot ask for an existing file of no
        // bytes.
        const QString path = content.isEmpty() ? m_dir.filePath(QStringLiteral("absent.ini")) : write(content);
        const Settings s = Settings::load(path);
        for (const auto &[key, value] : expected)
            QCOMPARE(valueOf(s, key), value);
    }

    // Whatever Qt's settings writer makes of a text, the client reads back as it was.
    void readsWhatQtWrites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("service.test");
        QTest::newRow("separators") << QStringLiteral("a,b;c=d#e[f]");
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"x\\y\" \\\"");
        QTest::newRow("outer spaces") << QStringLiteral("  padded  ");
        // A text that looks like a variant: Qt doubles the at sign when it writes it, and the
        // reader has to undo that and not refuse the value.
        QTest::newRow("leading at sign") << QStringLiteral("@Variant(\\0\\0)");
        QTest::newRow("controls before digits") << QString::fromUtf16(u"\u0000" "7\u0001f\n\t\r\u007f");
        QTest::newRow("non-ASCII") << QString::fromUtf16(u"h\u00e9te \u4e2d\U0001F600");
        QTest::newRow("empty") << QString();
    }

    void readsWhatQtWrites()
    {
        QFETCH(QString, text);
        const QString path = m_dir.filePath(QStringLiteral("written.ini"));
        // QSettings merges into a file that exists, so each row starts without one.
        QFile::remove(path);
        {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue(QStringLiteral("service/host"), text);
            ini.setValue(QStringLiteral("oauth/trusted_client_secret"), text);
        }
        const Settings s = Settings::load(path);
        QCOMPARE(s.serviceHost, text);
        QCOMPARE(s.trustedClientSecret, text);
    }

    // A client started with its own names and no --config reads the file where the README puts
    // it: ~/.config/Vantrel/settings.ini.
    void aClientReadsTheDocumentedFile()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config/Vantrel")));
        QFile ini(home.filePath(QStringLiteral(".config/Vantrel/settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[service]\nhost=documented.test\n");
        ini.close();

        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        // XDG_CONFIG_HOME takes precedence over .config under HOME, so a value from the
        // environment would lead the client away from the file written above.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("VTL_PRINT_SERVICE_HOST"), QStringLiteral("1"));
        client.setProcessEnvironment(env);
        // Starts this same executable without arguments; the variable set above makes its main act
        // as the client.
        client.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(client.waitForFinished(30000));
        QCOMPARE(client.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(client.readAllStandardOutput()).trimmed(), QStringLiteral("documented.test"));
    }
};

// With VTL_PRINT_SERVICE_HOST set the executable acts as the client at start-up: its own names,
// the default settings file, and prints the host it read.
int main(int argc, char *argv[])
{
    // Has to be asked first: a child that ran the tests would reach the slot that starts a child,
    // and so on without end.
    if (qEnvironmentVariableIsSet("VTL_PRINT_SERVICE_HOST")) {
        QCoreApplication app(argc, argv);
        setApplicationInfo();
        // The temporary stream writes out its text when it is destroyed at the end of this
        // statement.
        QTextStream(stdout) << Settings::load(Settings::defaultFile()).serviceHost << '\n';
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSettingsFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings_file.moc"
