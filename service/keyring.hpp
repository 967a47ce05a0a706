#pragma once
// The system's credential store, which keeps the access token out of plain
// files: on Linux the desktop's keyring through the Secret Service
// (keyring_linux.cpp), on Windows the Credential Manager (keyring_windows.cpp).
//
// A call may take long (a keyring that is hung, or that shows its own unlock
// prompt): it then waits through wait_for (service/waiting.hpp), so the
// window keeps painting and offers Cancel. A call the user cancelled, or that
// got no answer in time, fails, and `why` says which.
#include <optional>
#include <string>

namespace scorvane {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Where the token is kept, as a user reads it in a sentence
    // ("in your desktop's keyring").
    virtual std::string where() const = 0;
    // Whether this session has the store at all. Asked once per run; a store
    // that does not answer, or that the user stopped waiting for, counts as
    // absent.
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
