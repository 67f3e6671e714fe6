// Arbitrary error answers into VantrelError::parseError: the first byte picks the status, the
// rest is the body. It fails only with FormatError (a body that is not UTF-8); decoded data is an
// object that writes and reads back the same.

#include "fuzz_support.h"

#include "net/request_config.h"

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
    static const int statuses[] = {400, 401, 403, 404, 409, 418, 500, 502, 503, 302};
    net::HttpResponse response;
    response.statusCode = statuses[data[0] % 10];
    response.reasonPhrase = QStringLiteral("Reason");
    response.body = QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    Config config;
    config.requestMethod = data[0] & 0x80 ? RequestMethod::post : RequestMethod::get;
    config.url = QUrl(QStringLiteral("https://core.test/Vehicles"));
    config.headers.insert(QStringLiteral("x-tenant"), QStringLiteral("t-1"));
    if (config.requestMethod == RequestMethod::post)
        config.body = RequestBody::json({{QStringLiteral("Name"), QStringLiteral("n")},
                                         {QStringLiteral("Password"), QStringLiteral("p")}});
    try {
        const VantrelError e = VantrelError::parseError(response, config);
        if (e.statusCode != response.statusCode)
            fuzz::fail("the error record lost its status");
        if (e.data) {
            const json::Value back = json::read(json::write(*e.data));
            if (back.type() != json::Value::Type::Object || !(back.toObject() == *e.data))
                fuzz::fail("decoded error data does not read back the same");
        }
    } catch (const FormatError &) {
    }
    return 0;
}
