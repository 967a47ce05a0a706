// Linux and other desktops with a Secret Service (GNOME Keyring, KeePassXC,
// KWallet's bridge): the token is one secret of the schema
// "org.scorvane.Scorvane", kept in the default collection, through libsecret.
//
// Each call runs on a thread of its own, with a main context of its own,
// while the calling (GUI) thread waits in the wait box, which keeps the
// window painting and answering a screen reader. The keyring may be missing,
// hung, or showing its own unlock prompt to the user: the box offers Cancel
// throughout; without a prompt up, a keyring silent for 15 s counts as not
// answering. A call given up on is cancelled and ends on its thread by
// itself; what it shares with the caller lives as long as either needs it.
#include "service/keyring.hpp"
#include "format/words.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <libsecret/secret.h>
#include <sys/stat.h>

#include "service/waiting.hpp"

namespace scorvane {

namespace {

// How long the keyring may stay silent while it shows no prompt of its own.
constexpr guint silence_ms = 15'000;
const char* const wait_text = N_("Waiting for the desktop's keyring.");

const SecretSchema* token_schema() {
    static const SecretSchema schema = {
        "org.scorvane.Scorvane",
        SECRET_SCHEMA_NONE,
        {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

GHashTable* token_attributes() {
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("setting"), const_cast<char*>("access token"));
    return attributes;
}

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

// What the waiting thread and the call's thread share.
struct Shared {
    Wait wait;
    GCancellable* cancellable = g_cancellable_new();

    std::mutex mutex;
    bool answered = false;  // the call ended on its own (success or error)
    bool silent = false;    // the keyring said nothing for too long
    bool ok = false;
    std::string error;      // the keyring's own words for a failure
    std::optional<std::string> secret;

    ~Shared() { g_object_unref(cancellable); }
};

class Call;
void prompt_shown(Call* call);
void prompt_ended(Call* call);

// The Secret Service as this program opens it: libsecret's own, which tells
// the call when the keyring puts up a prompt of its own and when it ends, so
// that the user typing a password there is waited for.
struct ScorvaneKeyring {
    SecretService parent;
};
struct ScorvaneKeyringClass {
    SecretServiceClass parent_class;
};

G_DEFINE_TYPE(ScorvaneKeyring, scorvane_keyring, SECRET_TYPE_SERVICE)

const char* const call_key = "scorvane-call";

Call* call_of(SecretService* service) { return static_cast<Call*>(g_object_get_data(G_OBJECT(service), call_key)); }

void scorvane_keyring_prompt_async(SecretService* self, SecretPrompt* prompt, const GVariantType* return_type,
                                   GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data) {
    if (Call* call = call_of(self)) prompt_shown(call);
    SECRET_SERVICE_CLASS(scorvane_keyring_parent_class)
        ->prompt_async(self, prompt, return_type, cancellable, callback, user_data);
}

GVariant* scorvane_keyring_prompt_finish(SecretService* self, GAsyncResult* result, GError** error) {
    if (Call* call = call_of(self)) prompt_ended(call);
    return SECRET_SERVICE_CLASS(scorvane_keyring_parent_class)->prompt_finish(self, result, error);
}

void scorvane_keyring_init(ScorvaneKeyring*) {}

void scorvane_keyring_class_init(ScorvaneKeyringClass* klass) {
    SecretServiceClass* service = SECRET_SERVICE_CLASS(klass);
    service->prompt_async = scorvane_keyring_prompt_async;
    service->prompt_finish = scorvane_keyring_prompt_finish;
}

enum class Operation { lookup, store, clear };

// One libsecret call, from opening the service to its answer, on the thread
// that runs it: an asynchronous chain on this thread's own main context.
class Call {
public:
    Call(std::shared_ptr<Shared> shared, Operation operation, std::string token)
        : shared_(std::move(shared)), operation_(operation), token_(std::move(token)) {}

    void run() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        context_ = context;
        arm_silence();
        secret_service_open(scorvane_keyring_get_type(), nullptr, SECRET_SERVICE_NONE, shared_->cancellable,
                            &Call::opened, this);
        while (!done_) g_main_context_iteration(context, TRUE);

        disarm_silence();
        if (service_) {
            g_object_set_data(G_OBJECT(service_), call_key, nullptr);
            g_object_unref(service_);
        }
        // What the service's proxy left queued here goes with the context.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    // The keyring's own prompt is up: the user may be typing a password
    // there, which takes as long as it takes (Cancel in the box still ends
    // it). Once it is gone, the keyring has its time to answer anew.
    void prompt_shown() {
        ++prompts_;
        disarm_silence();
    }
    void prompt_ended() {
        if (--prompts_ == 0) arm_silence();
    }

private:
    void arm_silence() {
        disarm_silence();
        silence_ = g_timeout_source_new(silence_ms);
        g_source_set_callback(silence_, &Call::on_silence, this, nullptr);
        g_source_attach(silence_, context_);
    }
    void disarm_silence() {
        if (!silence_) return;
        g_source_destroy(silence_);
        g_source_unref(silence_);
        silence_ = nullptr;
    }

    static gboolean on_silence(gpointer self) {
        auto* call = static_cast<Call*>(self);
        {
            std::lock_guard<std::mutex> lock(call->shared_->mutex);
            call->shared_->silent = true;
        }
        g_cancellable_cancel(call->shared_->cancellable);
        call->shared_->wait.finish();
        // Its source goes when the call ends.
        return G_SOURCE_REMOVE;
    }

    static void opened(GObject*, GAsyncResult* result, gpointer self) {
        auto* call = static_cast<Call*>(self);
        GError* error = nullptr;
        call->service_ = secret_service_open_finish(result, &error);
        if (!call->service_) return call->end(false, error);
        g_object_set_data(G_OBJECT(call->service_), call_key, call);
        GHashTable* attributes = token_attributes();
        GCancellable* cancellable = call->shared_->cancellable;
        switch (call->operation_) {
        case Operation::lookup:
            secret_service_lookup(call->service_, token_schema(), attributes, cancellable, &Call::looked_up, call);
            break;
        case Operation::store: {
            SecretValue* value = secret_value_new(call->token_.c_str(), -1, "text/plain");
            secret_service_store(call->service_, token_schema(), attributes, SECRET_COLLECTION_DEFAULT,
                                 "Scorvane access token", value, cancellable, &Call::stored, call);
            secret_value_unref(value);
            break;
        }
        case Operation::clear:
            secret_service_clear(call->service_, token_schema(), attributes, cancellable, &Call::cleared, call);
            break;
        }
        g_hash_table_unref(attributes);
    }

    static void looked_up(GObject*, GAsyncResult* result, gpointer self) {
        auto* call = static_cast<Call*>(self);
        GError* error = nullptr;
        SecretValue* value = secret_service_lookup_finish(call->service_, result, &error);
        if (value) {
            gsize length = 0;
            const gchar* secret = secret_value_get(value, &length);
            if (secret && length > 0) {
                std::lock_guard<std::mutex> lock(call->shared_->mutex);
                call->shared_->secret = std::string(secret, length);
            }
            secret_value_unref(value);
        }
        call->end(error == nullptr, error);
    }

    static void stored(GObject*, GAsyncResult* result, gpointer self) {
        auto* call = static_cast<Call*>(self);
        GError* error = nullptr;
        bool ok = secret_service_store_finish(call->service_, result, &error);
        call->end(ok, error);
    }

    static void cleared(GObject*, GAsyncResult* result, gpointer self) {
        auto* call = static_cast<Call*>(self);
        GError* error = nullptr;
        secret_service_clear_finish(call->service_, result, &error);  // false also when none was kept
        call->end(error == nullptr, error);
    }

    void end(bool ok, GError* error) {
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            if (!shared_->silent) {
                shared_->answered = true;
                shared_->ok = ok;
                if (error) shared_->error = error->message ? error->message : "no answer";
            }
        }
        if (error) g_error_free(error);
        shared_->wait.finish();
        done_ = true;
    }

    std::shared_ptr<Shared> shared_;
    Operation operation_;
    std::string token_;
    GMainContext* context_ = nullptr;
    SecretService* service_ = nullptr;
    GSource* silence_ = nullptr;  // the time the keyring has to answer
    int prompts_ = 0;
    bool done_ = false;
};

void prompt_shown(Call* call) { call->prompt_shown(); }
void prompt_ended(Call* call) { call->prompt_ended(); }

// What became of one call, as its caller sees it.
struct Outcome {
    bool ok = false;
    std::string why;  // for a failure: what happened, as a user reads it in a sentence
    std::optional<std::string> secret;
};

// Runs `operation` on a thread of its own and waits for it in the wait box.
Outcome ask_keyring(Operation operation, std::string token = {}) {
    auto shared = std::make_shared<Shared>();
    shared->wait.box_at = WaitClock::now() + box_delay;
    shared->wait.text = [](WaitClock::time_point) { return tr(wait_text); };
    // Never joined: a call given up on ends later by itself, holding its share.
    std::thread([shared, operation, token = std::move(token)]() mutable {
        Call(shared, operation, std::move(token)).run();
    }).detach();

    bool waited = wait_for(shared->wait);
    Outcome outcome;
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->answered) {
        outcome.ok = shared->ok;
        outcome.why = shared->error;
        outcome.secret = shared->secret;
    } else {
        outcome.why = shared->silent || waited ? tr("the keyring did not answer in time") : tr("you cancelled the wait");
    }
    if (!shared->answered) g_cancellable_cancel(shared->cancellable);
    return outcome;
}

class SecretServiceStore : public CredentialStore {
public:
    std::string where() const override { return tr("in your desktop's keyring"); }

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
            why = tr("this session has no keyring (no session bus)");
            return false;
        }
        Outcome stored = ask_keyring(Operation::store, token);
        if (!stored.ok) {
            why = stored.why;
            return false;
        }
        available_ = true;
        token_ = token;
        return true;
    }

    bool erase() override {
        if (!session_bus_known()) return true;
        if (!ask_keyring(Operation::clear).ok) return false;
        token_.reset();
        return true;
    }

private:
    // One look into the keyring per run: whether it answers, and the token.
    // One that does not answer, or that the user stopped waiting for, counts
    // as absent for the rest of the run.
    void probe() {
        if (available_) return;
        available_ = false;
        if (!session_bus_known()) return;
        Outcome found = ask_keyring(Operation::lookup);
        if (!found.ok) return;
        available_ = true;
        token_ = found.secret;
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
