// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebCertificate.h"

#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QUrl>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Loads the operator's certificate and key, or makes a self-signed pair, and gives back the file
// names with a fingerprint. EnsureCertificate picks the path: Make when neither file exists, Load
// when both do, a message when only one does. Make builds the key, has SelfSigned fill in and sign
// the certificate, turns both to PEM in memory and saves them. Failures travel up as a QString in
// the variant, or as the optional from Save, already worded for the operator.
constexpr long kValidDays = 3650;

// The freeing function is part of the type, so these pointers hold nothing but the pointer itself;
// unique_ptr does not call it for null.
template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};
using Bio = std::unique_ptr<BIO, Freer<BIO_free_all>>;
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION_free>>;

// OpenSSL's last reason, for a message.
QString SslReason() {
    // This takes the earliest entry of the thread's error queue; the rest is then cleared, so that
    // it cannot be reported as the reason of a later failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return QStringLiteral("unknown reason");
    }
    const char* reason = ERR_reason_error_string(code);
    // OpenSSL has no text for some codes; the bare number is given then.
    return reason != nullptr ? QString::fromLatin1(reason) : QStringLiteral("error %1").arg(code);
}

// Gives the bytes, or the message as a QString. An empty file is no error here: it fails later,
// when no PEM block is found in it.
std::variant<QByteArray, QString> ReadWhole(const QString& path, const QString& what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The %1 file %2 cannot be read: %3.").arg(what, path, file.errorString());
    }
    return file.readAll();
}

// The BIO reads straight from the array's memory without a copy, so `bytes` must outlive it.
Bio MemoryOf(const QByteArray& bytes) {
    return Bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

// Hashes the DER form and writes each byte as two hex digits: bytes 0xab 0x01 become "AB:01", and
// the 32 bytes of SHA-256 make 95 characters.
QString Fingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(certificate, EVP_sha256(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length))
                                   .toHex(':')
                                   .toUpper());
}

// Each step needs the one before it, and the first that fails ends the load with its own message.
// OpenSSL's queue is emptied on failure, so SslReason cannot pick these errors up later.
std::variant<WebCertificate, QString> Load(const QString& certFile, const QString& keyFile) {
    const auto certBytes = ReadWhole(certFile, QStringLiteral("certificate"));
    if (const QString* wrong = std::get_if<QString>(&certBytes)) {
        return *wrong;
    }
    const auto keyBytes = ReadWhole(keyFile, QStringLiteral("key"));
    if (const QString* wrong = std::get_if<QString>(&keyBytes)) {
        return *wrong;
    }
    // Only the first certificate in the file is read, so with a chain file the fingerprint is that
    // of the certificate at its head.
    const Certificate certificate(
        PEM_read_bio_X509(MemoryOf(std::get<QByteArray>(certBytes)).get(), nullptr, nullptr, nullptr));
    if (!certificate) {
        ERR_clear_error();
        return QStringLiteral("The certificate file %1 is not a PEM certificate.").arg(certFile);
    }
    // No passphrase is asked for: a key that needs one cannot be read here.
    const Key key(PEM_read_bio_PrivateKey(MemoryOf(std::get<QByteArray>(keyBytes)).get(), nullptr,
                                          [](char*, int, int, void*) { return 0; }, nullptr));
    if (!key) {
        ERR_clear_error();
        return QStringLiteral("The key file %1 is not a PEM private key (without a passphrase).").arg(keyFile);
    }
    // Compares the public half of the key with the one in the certificate; two well-formed files
    // from different pairs stop here.
    if (X509_check_private_key(certificate.get(), key.get()) != 1) {
        ERR_clear_error();
        return QStringLiteral("The key file %1 is not the key of the certificate %2.").arg(keyFile, certFile);
    }
    return WebCertificate{certFile, keyFile, Fingerprint(certificate.get())};
}

// Who the certificate is for: the bound address (or, bound to every address, each of the machine's),
// "localhost" and the host's name.
QByteArray SubjectNames(const QHostAddress& address) {
    // Stays empty for a null address, which leaves only the DNS names.
    QList<QHostAddress> addresses;
    if (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 || address == QHostAddress::Any) {
        addresses = QNetworkInterface::allAddresses();
    } else if (!address.isNull()) {
        addresses = {address};
    }
    // The list is in OpenSSL's configuration syntax: for a host called "shack" it begins
    // "DNS:localhost,DNS:shack" and goes on with one ",IP:" entry per address.
    QByteArray names = "DNS:localhost";
    const QString host = QHostInfo::localHostName();
    if (!host.isEmpty() && host != QLatin1String("localhost")) {
        names += ",DNS:" + QUrl::toAce(host);
    }
    for (const QHostAddress& each : addresses) {
        QHostAddress plain = each;
        // An IP entry holds the bare address, so the interface suffix of a link-local IPv6 address
        // ("%eth0") has to go.
        plain.setScopeId({});
        names += ",IP:" + plain.toString().toLatin1();
    }
    return names;
}

// `value` is in OpenSSL's configuration syntax. The certificate stands as both issuer and subject
// because it signs itself, and "hash" takes the public key from it, so the key must be set before.
// X509_add_ext stores a copy; the one made here is freed on return.
bool AddExtension(X509* certificate, int nid, const QByteArray& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData()));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

std::variant<Certificate, QString> SelfSigned(EVP_PKEY* key, const QHostAddress& address) {
    Certificate certificate(X509_new());
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear the number is positive and fits DER in 16 bytes: a first byte of 0xff
    // becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(certificate.get(), 2);
    // Starting an hour back lets a browser whose clock is a little slow accept a certificate made
    // just now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_time_adj_ex(X509_getm_notAfter(certificate.get()), kValidDays, 0, nullptr);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    // OpenSSL takes at most 64 characters for a common name: the text before the host is 24 bytes
    // and the host at most 32, so 56 in all.
    const QByteArray common = "Tavik remote station on " + QHostInfo::localHostName().toUtf8().left(32);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common.constData()),
                               -1, -1, 0);
    // Issuer and subject being the same name is what marks the certificate as self-signed.
    X509_set_issuer_name(certificate.get(), name);
    // The first extension that fails stops the chain and leaves its reason in the queue for
    // SslReason below.
    const bool extended = AddExtension(certificate.get(), NID_subject_alt_name, SubjectNames(address)) &&
                          AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE") &&
                          AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature") &&
                          AddExtension(certificate.get(), NID_ext_key_usage, "serverAuth") &&
                          AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    // Signing comes last, since the signature covers all the fields set above; a change after it
    // would make the certificate invalid.
    if (!extended || X509_sign(certificate.get(), key, EVP_sha256()) == 0) {
        return QStringLiteral("Tavik cannot make a certificate: %1.").arg(SslReason());
    }
    return certificate;
}

// `data` points into the BIO's own memory, so the bytes are copied into the result before the BIO
// is freed.
QByteArray Pem(const std::function<int(BIO*)>& write) {
    const Bio memory(BIO_new(BIO_s_mem()));
    write(memory.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &data);
    return QByteArray(data, static_cast<qsizetype>(length));
}

// Written beside the old file and renamed over it, readable by its owner alone when `secret`.
std::optional<QString> Save(const QString& path, const QByteArray& bytes, bool secret, const QString& what) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("The %1 file %2 cannot be written: %3.").arg(what, path, file.errorString());
    }
    if (secret) {
        // The temporary file is made readable by its owner alone before the key is in it.
        ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    }
    // The result needs no check here: a failed write makes commit() fail as well, and the file
    // already at `path` then stays as it was.
    file.write(bytes);
    if (!file.commit()) {
        return QStringLiteral("The %1 file %2 cannot be written: %3.").arg(what, path, file.errorString());
    }
    return std::nullopt;
}

std::variant<WebCertificate, QString> Make(const QString& certFile, const QString& keyFile,
                                           const QHostAddress& address) {
    const Key key(EVP_EC_gen("P-256"));
    if (!key) {
        return QStringLiteral("Tavik cannot make a key for its certificate: %1.").arg(SslReason());
    }
    auto made = SelfSigned(key.get(), address);
    if (const QString* wrong = std::get_if<QString>(&made)) {
        return *wrong;
    }
    // Borrowed from `made`, which keeps owning it until the end of the function.
    X509* certificate = std::get<Certificate>(made).get();
    // No cipher is given, so the key is written without a passphrase, as Load needs it on the next
    // start.
    const QByteArray keyPem = Pem([&key](BIO* out) {
        return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    const QByteArray certPem = Pem([certificate](BIO* out) { return PEM_write_bio_X509(out, certificate); });
    if (auto wrong = Save(keyFile, keyPem, true, QStringLiteral("key"))) {
        return *wrong;
    }
    // If the certificate cannot be saved the new key is removed too; left alone, it would make the
    // next EnsureCertificate stop at a half pair instead of trying again.
    if (auto wrong = Save(certFile, certPem, false, QStringLiteral("certificate"))) {
        QFile::remove(keyFile);
        return *wrong;
    }
    return WebCertificate{certFile, keyFile, Fingerprint(certificate)};
}

}  // namespace

// `address` counts only when a pair is made; one that exists is loaded without comparing its names
// with the address.
std::variant<WebCertificate, QString> EnsureCertificate(const QString& certFile, const QString& keyFile,
                                                        const QHostAddress& address) {
    const bool haveCert = QFileInfo::exists(certFile);
    const bool haveKey = QFileInfo::exists(keyFile);
    if (!haveCert && !haveKey) {
        return Make(certFile, keyFile, address);
    }
    // A half pair is never completed or overwritten, as the file that is there may be the
    // operator's own.
    if (haveCert != haveKey) {
        return QStringLiteral("The %1 file %2 is missing beside %3: name both, or neither to have Tavik make them.")
            .arg(haveCert ? QStringLiteral("key") : QStringLiteral("certificate"), haveCert ? keyFile : certFile,
                 haveCert ? certFile : keyFile);
    }
    return Load(certFile, keyFile);
}
