// Arbitrary token-endpoint answers: the first byte picks the status and the content type, the
// rest is the body. Reading fails only with FormatError or AuthorizationError, and the
// credentials of an accepted answer write and read back the same.

#include "fuzz_support.h"

#include "net/token_client.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const int statuses[] = {200, 201, 400, 401, 503, 302};
    static const char *types[] = {"application/json", "application/json; charset=utf-8", "text/plain",
                                  "application/problem+json", ""};
    net::HttpResponse response;
    response.statusCode = statuses[data[0] % 6];
    response.headers.append({QByteArray("Content-Type"), QByteArray(types[(data[0] / 6) % 5])});
    response.body = QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const std::optional<QStringList> asked = data[0] & 0x80 ? std::optional<QStringList>(QStringList{QStringLiteral("a")})
                                                            : std::nullopt;
    try {
        const oauth::Credentials c = oauth::readTokenResponse(response, QUrl(QStringLiteral("https://sso.test/connect/token")),
                                                              asked, QDateTime::fromMSecsSinceEpoch(1'765'791'234'567));
        if (c.accessToken.isNull())
            fuzz::fail("an accepted answer without an access token");
        const QByteArray text = c.toJson();
        const oauth::Credentials back = oauth::Credentials::fromJson(text);
        if (!(back == c) || back.toJson() != text)
            fuzz::fail("credentials of a token answer do not read back the same");
    } catch (const FormatError &) {
    } catch (const oauth::AuthorizationError &) {
    }
    return 0;
}
