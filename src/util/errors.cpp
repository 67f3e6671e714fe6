#include "util/errors.h"

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}
