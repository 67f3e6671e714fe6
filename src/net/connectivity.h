#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

// The network-reachability check asked before each request. Only "none" matters to the gateway.
enum class ConnectivityResult { none, connected, unknown };

// A failure of the platform's check; the gateway logs its text and counts it as no network.
class PlatformException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Connectivity {
public:
    virtual ~Connectivity() = default;
    virtual QCoro::Task<ConnectivityResult> checkConnectivity() = 0;

    // The system's checker: a loaded reachability backend that reports Disconnected is "none";
    // no backend, or one that cannot tell, counts as reachable.
    static std::unique_ptr<Connectivity> system();
};
