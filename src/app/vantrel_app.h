#pragma once

#include "net/service_config.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class LocalStorage;
class ApiCalls;

enum class Flavour { stage, production };

// "Flavour.production"
QString flavourText(Flavour flavour);

// What can be set per installation. Compiled-in defaults per flavour, overridden by a settings
// file (INI: --config FILE, else the per-user config location) and, for the confidential client's
// secret, by the environment variable VANTREL_TRUSTED_CLIENT_SECRET. The secret has no built-in
// value: without one, password sign-in and sign-up cannot be made.
struct Settings {
    QString serviceHost;
    // Full base URLs (scheme, host, port; no path) when one interface is not at its usual place.
    std::optional<QString> coreUrl;
    std::optional<QString> fleetUrl;
    std::optional<QString> identityUrl;
    QString clientId;      // public client, production
    QString stageClientId; // public client, stage
    QString trustedClientId;
    QString trustedClientSecret;
    QString dsn;
    QString avatarUrl;
    // An extra CA certificate (PEM file) trusted besides the system's, e.g. a test CA.
    QString caCertificateFile;

    static Settings defaults();
    // Defaults overridden by the file, if it exists, and by the environment.
    static Settings load(const QString &file);
    static QString defaultFile();
};

// The configuration of the run, reached through static members.
class VantrelApp {
public:
    // The single instance.
    static VantrelApp &instance();
    Flavour appFlavour() const;

    // Fixes the flavour and makes the shared LocalStorage and the one ApiCalls of the run.
    static void configureCore(Flavour flavour = Flavour::production);

    // The whole configuration of the run: prints the flavour, does what configureCore does, sets
    // the error-tracking client up with the DSN and, without waiting for it, attaches the "extra"
    // context once gathered. Everything before the tracker's set-up runs before the first
    // suspension, so a caller that does not wait still finds the statics set.
    static QCoro::Task<> configure();

    static const Settings &settings();
    static void setSettings(Settings settings);

    // Each of these fails (std::logic_error) before the flavour is set.
    static QString server();
    static QString server2();
    static QUrl sso();
    static QUrl tokenEndpoint();
    static QUrl authorizationEndpoint();
    static QString clientId();
    // All of the above, for the request layer and the sign-in holder.
    static ServiceConfig serviceConfig();

    static LocalStorage *localStorage();
    static ApiCalls *api();

private:
    VantrelApp() = default;
    static Flavour flavour();
};

// The OAuth2 settings, each copied at its first read and fixed for the rest of the run.
class AuthUtil {
public:
    AuthUtil() = delete;
    static QString clientId();
    // All of the above, for the request layer and the sign-in holder.
    static ServiceConfig serviceConfig();
    static QUrl authorizationEndpoint();
    static QUrl sso();
    static QUrl tokenEndpoint();
    static QString trustedClientId();
    static QString trustedClientSecret();
};
