// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QString>

#include <variant>

// The remote station's TLS certificate as the operator checks it in the browser once.
struct WebCertificate {
    QString certificateFile, keyFile;
    QString fingerprint;  // "AB:CD:...", the SHA-256 of the certificate's DER

    bool operator==(const WebCertificate&) const = default;
};

// Loads the certificate and its private key from these PEM files, or, when neither file exists, makes a
// self-signed one there (EC P-256, valid for ten years, for `address`, "localhost" and the host's
// name; the key file readable by its owner alone). What is wrong, in words for the operator, otherwise.
std::variant<WebCertificate, QString> EnsureCertificate(const QString& certFile, const QString& keyFile,
                                                        const QHostAddress& address);
