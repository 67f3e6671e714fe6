// Arbitrary stored "credentials" texts. Reading fails only with FormatError, whose text never
// holds the stored text; credentials that read write back and read back the same, byte for byte.

#include "fuzz_support.h"

#include "auth/credentials.h"
#include "util/errors.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const oauth::Credentials c = oauth::Credentials::fromJson(text);
        const QByteArray written = c.toJson();
        const oauth::Credentials back = oauth::Credentials::fromJson(written);
        if (!(back == c) || back.toJson() != written)
            fuzz::fail("stored credentials do not read back as stored");
    } catch (const FormatError &e) {
        if (size >= 8 && QByteArray(e.what()).contains(text))
            fuzz::fail("the reading error holds the stored text");
    }
    return 0;
}
