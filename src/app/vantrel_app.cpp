/*
 * Holds the configuration of the run in one process-wide state and derives service addresses and
 * client ids from it. Settings are loaded and stored first; configureCore() then fixes the flavour
 * and builds the shared store and the gateway from them, and configure() adds error reporting on
 * top. The address getters compute their result from the current settings at each call, whereas
 * the gateway keeps the configuration it was built with and several AuthUtil values are frozen at
 * first use.
 */
#include "app/vantrel_app.h"

#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "net/network.h"
#include "reporting/error_reporter.h"
#include "reporting/util.h"
#include "util/errors.h"
#include "util/ini_file.h"
#include "util/logging.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// The flavour is empty until configureCore() runs, which is how too early a read is noticed. The
// gateway's client borrows a pointer to the store, so the store is declared first and therefore
// destroyed last.
struct AppState {
    std::optional<Flavour> flavour;
    Settings settings = Settings::defaults();
    std::unique_ptr<LocalStorage> localStorage;
    std::unique_ptr<ApiCalls> api;
};

AppState &state()
{
    // Created at first use, so it does not depend on the order in which static objects are
    // initialised.
    static AppState s;
    return s;
}

QString baseUrl(const std::optional<QString> &override, const QString &host, int port)
{
    if (override && !override->isEmpty()) {
        QString url = *override;
        while (url.endsWith(u'/'))
            url.chop(1);
        return url;
    }
    return QStringLiteral("https://%1:%2").arg(host).arg(port);
}

// A failure to gather the context leaves the events without it.
QCoro::Task<> attachExtraContext()
{
    // configure() does not await this task, so an exception leaving it would reach nobody; it is
    // logged here instead.
    try {
        json::Object extra = co_await Util::getExtraInfo(flavourText(VantrelApp::instance().appFlavour()), VantrelApp::server());
        ErrorReporter::instance().setExtra(std::move(extra));
    } catch (const std::exception &e) {
        logging::developer(QStringLiteral("Error gathering the error report context ") + errorText(e));
    }
}

} // namespace

QString flavourText(Flavour flavour)
{
    return flavour == Flavour::production ? QStringLiteral("Flavour.production")
                                          : QStringLiteral("Flavour.stage");
}

Settings Settings::defaults()
{
    // Members not assigned here stay empty or unset: the address overrides, the trusted client's
    // secret, the DSN and the CA file.
    Settings s;
    s.serviceHost = QStringLiteral("service.vantrel.app");
    s.clientId = QStringLiteral("vantrel-desktop");
    s.stageClientId = QStringLiteral("vantrel-desktop-stage");
    s.trustedClientId = QStringLiteral("dfkcovq-kqrje");
    s.avatarUrl = QStringLiteral("https://service.vantrel.app/assets/avatar.png");
    return s;
}

// Applies three layers in rising priority: built-in values, the file, then the environment.
// Problems with the file are logged and never stop the start.
Settings Settings::load(const QString &file)
{
    Settings s = defaults();
    if (!file.isEmpty()) {
        // Read as plain text: a value Qt's settings reader would decode through QDataStream is
        // left out, and so is a file too large to be a settings file.
        const ini::Texts ini = ini::readFile(file);
        if (!ini.error.isEmpty())
            logging::developer(QStringLiteral("The settings file %1 is not read: %2").arg(file, ini.error));
        for (const QString &key : ini.skipped)
            logging::developer(QStringLiteral("The setting %1 is not a text and keeps its default").arg(key));
        // A key that is present but empty does overwrite the default here, so "dsn=" under
        // [tracking] clears the DSN.
        auto text = [&](const char *key, QString &into) {
            const auto it = ini.values.constFind(QLatin1String(key));
            if (it != ini.values.cend())
                into = *it;
        };
        // Here an empty value is ignored, which leaves the override unset and the usual address in
        // use.
        auto optionalText = [&](const char *key, std::optional<QString> &into) {
            const auto it = ini.values.constFind(QLatin1String(key));
            if (it != ini.values.cend() && !it->isEmpty())
                into = *it;
        };
        text("service/host", s.serviceHost);
        optionalText("service/core_url", s.coreUrl);
        optionalText("service/fleet_url", s.fleetUrl);
        optionalText("service/identity_url", s.identityUrl);
        text("service/avatar_url", s.avatarUrl);
        text("oauth/client_id", s.clientId);
        text("oauth/stage_client_id", s.stageClientId);
        text("oauth/trusted_client_id", s.trustedClientId);
        text("oauth/trusted_client_secret", s.trustedClientSecret);
        text("tracking/dsn", s.dsn);
        text("tls/ca_certificate", s.caCertificateFile);
    }
    // Read last so that it beats the file; an empty variable counts as not set.
    const QString secret = qEnvironmentVariable("VANTREL_TRUSTED_CLIENT_SECRET");
    if (!secret.isEmpty())
        s.trustedClientSecret = secret;
    return s;
}

QString Settings::defaultFile()
{
    // The documented place: "Vantrel/settings.ini" in the per-user config folder (the application
    // location would add the application's name as a second folder).
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vantrel/settings.ini");
}

VantrelApp &VantrelApp::instance()
{
    static VantrelApp app;
    return app;
}

Flavour VantrelApp::appFlavour() const
{
    return flavour();
}

Flavour VantrelApp::flavour()
{
    // Guards against addresses and client ids being used before configureCore() has chosen between
    // production and stage.
    if (!state().flavour)
        throw std::logic_error("The flavour is read before the app is configured");
    return *state().flavour;
}

// Call setSettings() first: the CA file and the gateway's configuration are taken from the
// settings at this moment. A later call changes the flavour but keeps the store and gateway that
// already exist.
void VantrelApp::configureCore(Flavour flavour)
{
    AppState &s = state();
    // Must come before the gateway is built, because serviceConfig() and clientId() throw without
    // a flavour.
    s.flavour = flavour;
    net::trustExtraCaCertificate(settings().caCertificateFile);
    if (!s.localStorage)
        s.localStorage = std::make_unique<LocalStorage>();
    if (!s.api) {
        // The gateway reads and refreshes the credentials of the shared store.
        s.api = std::make_unique<ApiCalls>(serviceConfig(), std::make_unique<LocalStorage>(),
                                           std::make_unique<ApiClient>(nullptr, s.localStorage.get(), clientId()));
        // Gone with the application object, not after it: the gateway's network manager runs a
        // thread that must stop while the application still exists.
        qAddPostRoutine([] {
            // The gateway goes first, since its client still points at the store. Registering
            // inside this branch ties the routine to the creation of the gateway.
            state().api.reset();
            state().localStorage.reset();
        });
    }
}

QCoro::Task<> VantrelApp::configure()
{
    // In a coroutine this exception is kept in the returned task and appears only when that task
    // is awaited.
    if (!QCoreApplication::instance())
        throw std::logic_error("The app is configured before the application object exists");
    constexpr Flavour flavour = Flavour::production;
    logging::console(QStringLiteral("Configuring app with: ") + flavourText(flavour));
    configureCore(flavour);

    co_await ErrorReporter::instance().init(settings().dsn);

    // Not awaited: reports sent before the context is gathered go without it.
    attachExtraContext();
}

const Settings &VantrelApp::settings()
{
    return state().settings;
}

void VantrelApp::setSettings(Settings settings)
{
    state().settings = std::move(settings);
}

QString VantrelApp::server()
{
    // Called only for its exception when no flavour is set; the address itself is the same for
    // both flavours.
    flavour();
    return baseUrl(settings().coreUrl, settings().serviceHost, 4300);
}

QString VantrelApp::server2()
{
    // The stage flavour has no second server: callers get an empty string, even if a fleet address
    // is configured.
    if (flavour() == Flavour::stage)
        return QString();
    return baseUrl(settings().fleetUrl, settings().serviceHost, 6400);
}

QUrl VantrelApp::sso()
{
    flavour();
    return QUrl(baseUrl(settings().identityUrl, settings().serviceHost, 4700));
}

QUrl VantrelApp::tokenEndpoint()
{
    return QUrl(sso().toString() + QStringLiteral("/connect/token"));
}

QUrl VantrelApp::authorizationEndpoint()
{
    return QUrl(sso().toString() + QStringLiteral("/connect/authorize"));
}

QString VantrelApp::clientId()
{
    return flavour() == Flavour::production ? settings().clientId : settings().stageClientId;
}

// Takes a snapshot: later changes to the settings do not reach a copy already handed out. Throws
// before the flavour is set, through the getters it calls.
ServiceConfig VantrelApp::serviceConfig()
{
    ServiceConfig c;
    c.server = server();
    c.server2 = server2();
    c.sso = sso();
    c.clientId = clientId();
    c.trustedClientId = settings().trustedClientId;
    c.trustedClientSecret = settings().trustedClientSecret;
    return c;
}

// Null before configureCore() and again once the application object is destroyed. The state keeps
// ownership, so callers must not delete the pointer or hold it past shutdown; the same goes for
// api().
LocalStorage *VantrelApp::localStorage()
{
    return state().localStorage.get();
}

ApiCalls *VantrelApp::api()
{
    return state().api.get();
}

QString AuthUtil::clientId()
{
    // Evaluated at the first call only, so later changes to settings or flavour are not seen. If
    // that call throws because the flavour is missing, nothing is stored and the next call tries
    // again.
    static const QString value = VantrelApp::clientId();
    return value;
}

QUrl AuthUtil::authorizationEndpoint()
{
    static const QUrl value = VantrelApp::authorizationEndpoint();
    return value;
}

QUrl AuthUtil::sso()
{
    static const QUrl value = VantrelApp::sso();
    return value;
}

QUrl AuthUtil::tokenEndpoint()
{
    static const QUrl value = VantrelApp::tokenEndpoint();
    return value;
}

QString AuthUtil::trustedClientId()
{
    // Unlike the cached values above, this and the secret below are read from the current settings
    // at each call and need no flavour.
    return VantrelApp::settings().trustedClientId;
}

QString AuthUtil::trustedClientSecret()
{
    return VantrelApp::settings().trustedClientSecret;
}
