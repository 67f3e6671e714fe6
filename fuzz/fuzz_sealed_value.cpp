// Sealed store values and the keyring's key text. Any text offered as a sealed value fails to
// unseal with FormatError (nobody forges a GCM tag by chance); a value sealed here unseals to
// what was sealed, and no longer once one of its bytes is changed; a key text that decodes writes
// back to a text that decodes to the same key.

#include "fuzz_support.h"

#include "auth/secret_store.h"
#include "util/errors.h"

#include <cstdint>

namespace {

const QByteArray kKey = QByteArray(32, '\x5a');
const QByteArray kNonce = QByteArray(12, '\x01');
const QString kName = QStringLiteral("credentials");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromLatin1(bytes);

    try {
        SecretStore::unsealWithKey(kKey, kName, QStringLiteral("vtl-sealed:1:") + text);
        fuzz::fail("a value that was never sealed unsealed");
    } catch (const FormatError &) {
    }

    const QString sealed = SecretStore::sealWithKey(kKey, kName, bytes, kNonce);
    if (!SecretStore::isSealed(sealed) || SecretStore::unsealWithKey(kKey, kName, sealed) != bytes)
        fuzz::fail("a sealed value does not unseal to what was sealed");
    if (size > 0) {
        QByteArray raw = QByteArray::fromBase64(sealed.mid(13).toLatin1());
        const qsizetype at = qsizetype(data[0]) % raw.size();
        raw[at] = char(raw[at] ^ (1 << (data[size - 1] % 8)));
        try {
            SecretStore::unsealWithKey(kKey, kName, QStringLiteral("vtl-sealed:1:") + QString::fromLatin1(raw.toBase64()));
            fuzz::fail("a changed sealed value still unsealed");
        } catch (const FormatError &) {
        }
        try {
            SecretStore::unsealWithKey(kKey, QStringLiteral("grant"), sealed);
            fuzz::fail("a sealed value unsealed under another name");
        } catch (const FormatError &) {
        }
    }

    if (const auto key = SecretStore::keyFromKeyringText(text)) {
        if (key->size() != 32 || SecretStore::keyFromKeyringText(SecretStore::keyringTextOfKey(*key)) != key)
            fuzz::fail("the storage key does not read back from its keyring text");
    }
    return 0;
}
