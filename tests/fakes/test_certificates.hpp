#pragma once

#include <string>

namespace fakes {

// A throwaway certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, as PEM files in a private temporary directory. Point SSL_CERT_FILE at
// `ca_cert_file` (or SSL_CERT_DIR at `ca_cert_dir`, which holds the CA under its subject hash)
// to make a client trust the HTTPS fake servers.
struct TestCertificates {
  std::string directory;
  std::string ca_cert_file;
  std::string ca_cert_dir;
  std::string server_cert_file;
  std::string server_key_file;
  // Signed by the same authority for "other.invalid" only: a server that presents it on
  // 127.0.0.1 must fail the client's host name check.
  std::string other_name_cert_file;
};

// Made on first use, once per process; the directory is removed when the process exits.
const TestCertificates& test_certificates();

}  // namespace fakes
