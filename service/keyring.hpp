#pragma once
// The system's credential store, which keeps the access token out of plain
// files: on Linux the desktop's keyring through the Secret Service
// (keyring_secret.cpp), on Windows the Credential Manager (keyring_msw.cpp).
#include <optional>
#include <string>

namespace scorvane {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Where the token is kept, as a user reads it in a sentence
    // ("in your desktop's keyring").
    virtual std::string where() const = 0;
    // Whether this session has the store at all. Answers at once, or within a
    // short bounded wait; a store that does not answer counts as absent.
    virtual bool available() = 0;
    // The token kept, or nothing (none kept, or no store).
    virtual std::optional<std::string> read() = 0;
    // Keeps `token`, replacing the one kept. On failure `why` says what went wrong.
    virtual bool write(const std::string& token, std::string& why) = 0;
    // Forgets the token kept; true when none is kept afterwards.
    virtual bool erase() = 0;
};

// The store of this system and session.
CredentialStore& system_credential_store();

}  // namespace scorvane
