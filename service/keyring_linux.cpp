// Linux and other desktops with a Secret Service (GNOME Keyring, KeePassXC,
// KWallet's bridge): the token is one secret of the schema
// "org.scorvane.Scorvane", kept in the default collection, through libsecret.
// Every call is made asynchronously on a main context of its own and waited
// for only so long: a keyring that is missing, hung or slow to answer must
// not hold up the start. One that does not answer in time counts as absent.
#include "service/keyring.hpp"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <libsecret/secret.h>
#include <sys/stat.h>

namespace scorvane {

namespace {

using std::chrono::milliseconds;

// Reading happens at start, so it waits less than storing, which the user
// asked for with OK and which may bring up the keyring's own unlock prompt.
constexpr milliseconds read_wait{15'000};
constexpr milliseconds write_wait{60'000};

const SecretSchema* token_schema() {
    static const SecretSchema schema = {
        "org.scorvane.Scorvane",
        SECRET_SCHEMA_NONE,
        {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}
constexpr const char* setting_attribute = "setting";
constexpr const char* setting_value = "access token";

// Without a session bus address, GLib would launch a bus of its own for the
// X display; a session without one has no Secret Service either.
bool session_bus_known() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st;
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// One asynchronous libsecret call, waited for on a main context of its own.
// It lives on the heap: when the wait ends before the call, it is left to the
// cancelled call, which may still finish (and use it) later.
class Call {
public:
    static Call* make() { return new Call; }

    GCancellable* cancellable() const { return cancellable_; }
    static void finished(GObject*, GAsyncResult* result, gpointer self) {
        auto* call = static_cast<Call*>(self);
        call->result_ = G_ASYNC_RESULT(g_object_ref(result));
        call->done_ = true;
    }

    // Runs the context until the call finished or `limit` passed. Gives the
    // result (owned by the call) or nothing when the wait ran out; the call
    // then deletes itself once it can.
    GAsyncResult* wait(milliseconds limit) {
        GSource* timer = g_timeout_source_new(static_cast<guint>(limit.count()));
        g_source_set_callback(
            timer, [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &timed_out_, nullptr);
        g_source_attach(timer, context_);
        while (!done_ && !timed_out_) g_main_context_iteration(context_, TRUE);
        g_source_destroy(timer);
        g_source_unref(timer);
        return done_ ? result_ : nullptr;
    }

    // Ends the call's use of this thread; keeps the object alive while the
    // call still runs.
    void release() {
        g_main_context_pop_thread_default(context_);
        if (done_) {
            delete this;
            return;
        }
        g_cancellable_cancel(cancellable_);
        // A cancelled call answers soon; give it a moment, then leave it.
        g_main_context_push_thread_default(context_);
        timed_out_ = false;
        wait(milliseconds(500));
        g_main_context_pop_thread_default(context_);
        if (done_) {
            delete this;
            return;
        }
        // Kept for the answer that may still come; never freed.
        static std::vector<Call*> abandoned;
        abandoned.push_back(this);
    }

private:
    Call() : context_(g_main_context_new()), cancellable_(g_cancellable_new()) {
        g_main_context_push_thread_default(context_);
    }
    ~Call() {
        if (result_) g_object_unref(result_);
        g_object_unref(cancellable_);
        g_main_context_unref(context_);
    }

    GMainContext* context_;
    GCancellable* cancellable_;
    GAsyncResult* result_ = nullptr;
    bool done_ = false;
    bool timed_out_ = false;
};

std::string message_of(GError* error) {
    std::string text = error && error->message ? error->message : "no answer";
    if (error) g_error_free(error);
    return text;
}

class SecretServiceStore : public CredentialStore {
public:
    std::string where() const override { return "in your desktop's keyring"; }

    bool available() override {
        probe();
        return *available_;
    }

    std::optional<std::string> read() override {
        probe();
        return token_;
    }

    bool write(const std::string& token, std::string& why) override {
        if (!session_bus_known()) {
            why = "this session has no keyring (no session bus)";
            return false;
        }
        Call* call = Call::make();
        secret_password_store(token_schema(), SECRET_COLLECTION_DEFAULT, "Scorvane access token", token.c_str(),
                              call->cancellable(), &Call::finished, call, setting_attribute, setting_value,
                              nullptr);
        GAsyncResult* result = call->wait(write_wait);
        bool stored = false;
        if (!result) {
            why = "the keyring did not answer in time";
        } else {
            GError* error = nullptr;
            stored = secret_password_store_finish(result, &error);
            if (!stored) why = message_of(error);
        }
        call->release();
        if (stored) {
            available_ = true;
            token_ = token;
        }
        return stored;
    }

    bool erase() override {
        if (!session_bus_known()) return true;
        Call* call = Call::make();
        secret_password_clear(token_schema(), call->cancellable(), &Call::finished, call, setting_attribute,
                              setting_value, nullptr);
        GAsyncResult* result = call->wait(write_wait);
        bool cleared = false;
        if (result) {
            GError* error = nullptr;
            secret_password_clear_finish(result, &error);
            cleared = error == nullptr;
            if (error) g_error_free(error);
        }
        call->release();
        if (cleared) token_.reset();
        return cleared;
    }

private:
    // One look into the keyring per run: whether it answers, and the token.
    void probe() {
        if (available_) return;
        available_ = false;
        if (!session_bus_known()) return;
        Call* call = Call::make();
        secret_password_lookup(token_schema(), call->cancellable(), &Call::finished, call, setting_attribute,
                               setting_value, nullptr);
        if (GAsyncResult* result = call->wait(read_wait)) {
            GError* error = nullptr;
            gchar* secret = secret_password_lookup_finish(result, &error);
            if (error) {
                g_error_free(error);
            } else {
                available_ = true;
                if (secret && *secret) token_ = std::string(secret);
            }
            if (secret) secret_password_free(secret);
        }
        call->release();
    }

    std::optional<bool> available_;
    std::optional<std::string> token_;
};

}  // namespace

CredentialStore& system_credential_store() {
    static SecretServiceStore store;
    return store;
}

}  // namespace scorvane
