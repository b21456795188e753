#include "test_certificates.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace fakes {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string("making the test certificates failed: ") + what);
  }
}

Key new_key() {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
  check(key != nullptr, "key generation");
  return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "certificate extension");
  const int added = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  check(added == 1, "adding a certificate extension");
}

// A certificate for `key` named `common_name`, valid from an hour ago for a week; issued by
// `issuer` (itself when null).
Cert new_cert(EVP_PKEY* key, const char* common_name, long serial, X509* issuer) {
  Cert cert(X509_new(), &X509_free);
  check(cert != nullptr, "X509_new");
  X509_set_version(cert.get(), X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("werkmolch tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer ? issuer : cert.get()));
  return cert;
}

void write_pem(const std::string& path, X509* cert, EVP_PKEY* key) {
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "w"), &std::fclose);
  check(file != nullptr, "opening a PEM file");
  check(cert == nullptr || PEM_write_X509(file.get(), cert) == 1, "writing a certificate");
  check(key == nullptr ||
            PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "writing a key");
}

Cert server_cert(EVP_PKEY* key, const char* name, const char* alt_names, long serial, X509* ca,
                 EVP_PKEY* ca_key) {
  Cert server = new_cert(key, name, serial, ca);
  add_extension(server.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
  add_extension(server.get(), ca, NID_key_usage, "critical,digitalSignature");
  add_extension(server.get(), ca, NID_ext_key_usage, "serverAuth");
  add_extension(server.get(), ca, NID_subject_alt_name, alt_names);
  add_extension(server.get(), ca, NID_authority_key_identifier, "keyid:always");
  check(X509_sign(server.get(), ca_key, EVP_sha256()) > 0, "signing a server cert");
  return server;
}

// Owns the directory for the life of the process.
struct CertificateFiles {
  TestCertificates paths;

  CertificateFiles() {
    std::string dir_template =
        (std::filesystem::temp_directory_path() / "werkmolch-tls-XXXXXX").string();
    check(mkdtemp(dir_template.data()) != nullptr, "mkdtemp");
    paths.directory = dir_template;
    paths.ca_cert_file = dir_template + "/ca.pem";
    paths.ca_cert_dir = dir_template + "/ca-dir";
    paths.server_cert_file = dir_template + "/server.pem";
    paths.server_key_file = dir_template + "/server-key.pem";
    paths.other_name_cert_file = dir_template + "/other-name.pem";

    Key ca_key = new_key();
    Cert ca = new_cert(ca_key.get(), "werkmolch test CA", 1, nullptr);
    add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), ca_key.get(), EVP_sha256()) > 0, "signing the CA");

    Key server_key = new_key();
    Cert server = server_cert(server_key.get(), "localhost", "DNS:localhost,IP:127.0.0.1", 2,
                              ca.get(), ca_key.get());
    Cert other_name = server_cert(server_key.get(), "other.invalid", "DNS:other.invalid", 3,
                                  ca.get(), ca_key.get());

    write_pem(paths.ca_cert_file, ca.get(), nullptr);
    std::filesystem::create_directory(paths.ca_cert_dir);
    const std::string hashed =
        fmt::format("{}/{:08x}.0", paths.ca_cert_dir, X509_subject_name_hash(ca.get()));
    write_pem(hashed, ca.get(), nullptr);
    write_pem(paths.server_cert_file, server.get(), nullptr);
    write_pem(paths.server_key_file, nullptr, server_key.get());
    write_pem(paths.other_name_cert_file, other_name.get(), nullptr);
  }

  ~CertificateFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(paths.directory, ignored);
  }
};

}  // namespace

const TestCertificates& test_certificates() {
  static const CertificateFiles files;
  return files.paths;
}

}  // namespace fakes
