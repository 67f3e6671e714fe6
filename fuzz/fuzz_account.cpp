// Arbitrary account answers into the account reader. It fails only with FormatError; a name that
// reads, written into an answer of its own, reads back the same.

#include "fuzz_support.h"

#include "json/json_reader.h"
#include "net/api_calls.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QString name = ApiCalls::readAccountName(*json::Document::parse(body));
        const QByteArray written = json::write(json::Object{{QStringLiteral("FullName"), name}});
        if (ApiCalls::readAccountName(*json::Document::parse(written)) != name)
            fuzz::fail("an account name does not read back the same");
    } catch (const FormatError &) {
    }
    return 0;
}
