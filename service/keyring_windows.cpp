// Windows: the token is a generic credential of the Credential Manager, with
// the target "Scorvane", kept for this user on this computer (it does not
// roam with the profile). Windows encrypts it with the user's logon.
// Its calls answer at once (no prompt, no service to wait for), so they are
// made directly on the calling thread.
#include "service/keyring.hpp"
#include "format/words.hpp"

#include <windows.h>
#include <wincred.h>

#include "format/wide_windows.hpp"

#include <string>

namespace scorvane {

namespace {

constexpr const wchar_t* target = L"Scorvane";

// UTF-8 of a Windows text, without the blanks and line break around it.
std::string utf8(const wchar_t* text) {
    const std::string result = narrow(text);
    const char* blanks = " \t\r\n";
    auto first = result.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return result.substr(first, result.find_last_not_of(blanks) - first + 1);
}

std::string last_error_text() {
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = fill(tr("Windows error %s"), {std::to_string(code)});
    if (text) {
        std::string said = utf8(text);
        if (!said.empty()) result = said + " (" + result + ")";
        LocalFree(text);
    }
    return result;
}

class CredentialManager : public CredentialStore {
public:
    std::string where() const override { return tr("in Windows Credential Manager"); }

    bool available() override { return true; }

    std::optional<std::string> read() override {
        PCREDENTIALW found = nullptr;
        if (!CredReadW(target, CRED_TYPE_GENERIC, 0, &found)) return std::nullopt;
        std::string token(reinterpret_cast<const char*>(found->CredentialBlob), found->CredentialBlobSize);
        SecureZeroMemory(found->CredentialBlob, found->CredentialBlobSize);
        CredFree(found);
        if (token.empty()) return std::nullopt;
        return token;
    }

    bool write(const std::string& token, std::string& why) override {
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = const_cast<wchar_t*>(target);
        credential.Comment = const_cast<wchar_t*>(L"Scorvane access token");
        credential.UserName = const_cast<wchar_t*>(L"access token");
        credential.CredentialBlobSize = static_cast<DWORD>(token.size());
        credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(token.data()));
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        if (CredWriteW(&credential, 0)) return true;
        why = last_error_text();
        return false;
    }

    bool erase() override {
        if (CredDeleteW(target, CRED_TYPE_GENERIC, 0)) return true;
        return GetLastError() == ERROR_NOT_FOUND;
    }
};

}  // namespace

CredentialStore& system_credential_store() {
    static CredentialManager store;
    return store;
}

}  // namespace scorvane
