// Arbitrary start arguments: the last one is the start URI, which may carry an authorization
// response. Parsing never fails; an authorization response always has its code, its redirect URI
// has no query or fragment, and the start URI written out and parsed again gives the same
// response (unless it holds a Unicode noncharacter: QUrl writes one percent-encoded and does not
// decode it again, so a second reading differs whatever the reader does).

#include "fuzz_support.h"

#include "app/startup.h"
#include "state/authentication_cubit/token_requests.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString argument = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const StartOptions options = parseArguments({QStringLiteral("vantrel"), argument});
    const QUrl &uri = options.startUri;
    const auto response = readAuthorizationResponse(uri);
    if (!response)
        return 0;
    if (!response->parameters.contains(QStringLiteral("code")))
        fuzz::fail("an authorization response without a code");
    if (response->redirectUri.hasQuery() || response->redirectUri.hasFragment())
        fuzz::fail("the redirect URI keeps a query or fragment");

    const QList<uint> points = argument.toUcs4();
    if (std::any_of(points.begin(), points.end(), [](uint c) { return QChar::isNonCharacter(c); }))
        return 0;
    const QUrl again(uri.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    const auto reread = readAuthorizationResponse(again);
    if (!reread || reread->parameters != response->parameters)
        fuzz::fail("the start URI written out gives another authorization response");
    return 0;
}
