/*
 * Folds what Qt's QNetworkInformation reports into the three results that Connectivity knows.
 */
#include "net/connectivity.h"

#include <QNetworkInformation>

namespace {

class SystemConnectivity final : public Connectivity {
public:
    SystemConnectivity()
    {
        // The instance is null until a backend is loaded, and one loaded elsewhere in the process
        // is reused; if loading fails, it stays null and each check answers unknown.
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }

    QCoro::Task<ConnectivityResult> checkConnectivity() override
    {
        const QNetworkInformation *info = QNetworkInformation::instance();
        if (!info)
            co_return ConnectivityResult::unknown;
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected: co_return ConnectivityResult::none;
        case QNetworkInformation::Reachability::Unknown: co_return ConnectivityResult::unknown;
        // Local and Site also land here, so a network without internet access counts as connected.
        default: co_return ConnectivityResult::connected;
        }
    }
};

} // namespace

std::unique_ptr<Connectivity> Connectivity::system()
{
    return std::make_unique<SystemConnectivity>();
}
