// Arbitrary settings files (INI). Loading never fails and never decodes a "@Variant(...)" value;
// the settings that load, written by Qt's settings writer into a file of their own, load back the
// same.

#include "fuzz_support.h"

#include "app/vantrel_app.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// One directory serves the whole process, made at the first call and removed when the static is
// destroyed at normal exit. The X's are replaced by a unique ending, so parallel processes do not
// overwrite each other's files.
QTemporaryDir &dir()
{
    // Qt's writer flushes each file to disk: in memory that costs nothing.
    static QTemporaryDir d(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vtl-fuzz-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/vtl-fuzz-XXXXXX"));
    return d;
}

QStringList fields(const Settings &s)
{
    return {s.serviceHost, s.coreUrl.value_or(QStringLiteral("<none>")), s.fleetUrl.value_or(QStringLiteral("<none>")),
            s.identityUrl.value_or(QStringLiteral("<none>")), s.clientId, s.stageClientId, s.trustedClientId,
            s.trustedClientSecret, s.dsn, s.avatarUrl, s.caCertificateFile};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietLog();
    // Removed before the first input, so a value from the caller's environment cannot take part in
    // a run.
    qunsetenv("VANTREL_TRUSTED_CLIENT_SECRET");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = dir().filePath(QStringLiteral("settings.ini"));
    {
        // The inner block closes the file, which flushes it before load opens the same path.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const Settings loaded = Settings::load(file);

    const QString again = dir().filePath(QStringLiteral("again.ini"));
    // QSettings keeps the keys already in a file. Without the removal, a core_url written for an
    // earlier input would still be there when this one has none.
    QFile::remove(again);
    {
        // The destructor writes pending changes, so this block must end before again.ini is
        // loaded.
        QSettings ini(again, QSettings::IniFormat);
        ini.setValue(QStringLiteral("service/host"), loaded.serviceHost);
        // An unset address is carried over as a missing key.
        if (loaded.coreUrl)
            ini.setValue(QStringLiteral("service/core_url"), *loaded.coreUrl);
        if (loaded.fleetUrl)
            ini.setValue(QStringLiteral("service/fleet_url"), *loaded.fleetUrl);
        if (loaded.identityUrl)
            ini.setValue(QStringLiteral("service/identity_url"), *loaded.identityUrl);
        ini.setValue(QStringLiteral("service/avatar_url"), loaded.avatarUrl);
        ini.setValue(QStringLiteral("oauth/client_id"), loaded.clientId);
        ini.setValue(QStringLiteral("oauth/stage_client_id"), loaded.stageClientId);
        ini.setValue(QStringLiteral("oauth/trusted_client_id"), loaded.trustedClientId);
        ini.setValue(QStringLiteral("oauth/trusted_client_secret"), loaded.trustedClientSecret);
        ini.setValue(QStringLiteral("tracking/dsn"), loaded.dsn);
        ini.setValue(QStringLiteral("tls/ca_certificate"), loaded.caCertificateFile);
    }
    if (fields(Settings::load(again)) != fields(loaded))
        fuzz::fail("settings do not load back the same");
    return 0;
}
