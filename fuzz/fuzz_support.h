#pragma once

// Shared by the fuzz targets: a quiet log (the readers write console lines) and one way to stop
// on a broken property.

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void quietLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// A property the reader must keep did not hold: stop with the input saved.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

} // namespace fuzz
