// Choosing a proxy: Windows' proxy and bypass lists, the user's script
// against the fixed settings, and the environment first. Run on Linux and,
// in the Windows unit tests, under wine.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "service/proxy_rules.hpp"

using namespace scorvane;

namespace {

Origin origin(const std::string& url) {
    auto o = origin_of(url);
    EXPECT_TRUE(o) << url;
    return o.value_or(Origin{});
}

}  // namespace

TEST(Proxy, TheListNamesAProxyForEachScheme) {
    struct Case {
        std::string list, scheme, expected;
    };
    const std::vector<Case> cases = {
        // One proxy for every scheme, as the settings write it when one is given for all.
        {"proxy.example:8080", "https", "http://proxy.example:8080"},
        {"proxy.example:8080", "http", "http://proxy.example:8080"},
        {"proxy.example", "https", "http://proxy.example:80"},  // Windows' port for a proxy without one
        // One a scheme.
        {"http=a.example:1;https=b.example:2", "https", "http://b.example:2"},
        {"http=a.example:1;https=b.example:2", "http", "http://a.example:1"},
        {"HTTPS=b.example:2", "https", "http://b.example:2"},
        {"http=a.example:1;ftp=c.example:3", "https", ""},  // none for https: direct
        {"http=a.example:1;socks=s.example", "https", "socks4://s.example:1080"},
        {"https=b.example:2;socks=s.example:9", "https", "http://b.example:2"},
        {"socks=s.example:9;proxy.example:1", "https", "http://proxy.example:1"},
        // Explicit kinds, as a script's answer or the settings may give them.
        {"https=https://secure.example", "https", "https://secure.example:443"},
        {"socks5://s.example:1081", "https", "socks5://s.example:1081"},
        {"[::1]:3128", "https", "http://[::1]:3128"},
        // Several: the first that can be read wins; blanks and ';' separate.
        {"a.example:1;b.example:2", "https", "http://a.example:1"},
        {"  a.example:1 ;  b.example:2 ", "https", "http://a.example:1"},
        {"a.example:1 b.example:2", "https", "http://a.example:1"},
        {"ftp://x.example:1;a.example:notaport;a.example:70000;b.example:2", "https", "http://b.example:2"},
        {"DIRECT", "https", ""},
        {"direct;a.example:1", "https", ""},
        {"", "https", ""},
        {";;", "https", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list + " for " + c.scheme);
        EXPECT_EQ(proxy_from_list(c.list, c.scheme), c.expected);
    }
}

TEST(Proxy, TheBypassListSendsItsHostsDirect) {
    struct Case {
        std::string bypass, url;
        bool direct;
    };
    const std::vector<Case> cases = {
        {"", "https://api.example.org/v4/", false},
        {"<local>", "https://intranet/v4/", true},
        {"<local>", "https://api.example.org/v4/", false},
        {"<local>", "https://[fe80::2]/v4/", false},
        {"*.example.org", "https://api.example.org/v4/", true},
        {"*.example.org", "https://example.org/v4/", false},
        {".example.org", "https://api.example.org/v4/", true},
        {"api.example.org", "https://API.EXAMPLE.org/v4/", true},
        {"API.Example.ORG", "https://api.example.org/v4/", true},
        {"api.example.org", "https://api.example.org.evil.test/v4/", false},
        {"*example*", "https://my-example-host.test/", true},
        {"10.*", "https://10.1.2.3/v4/", true},
        {"10.*", "https://110.1.2.3/v4/", false},
        {"api.example.org:8443", "https://api.example.org:8443/v4/", true},
        {"api.example.org:8443", "https://api.example.org/v4/", false},
        {"api.example.org:*", "https://api.example.org/v4/", true},
        {"http://api.example.org", "https://api.example.org/v4/", false},
        {"https://api.example.org", "https://api.example.org/v4/", true},
        {"a.example;b.example", "https://b.example/v4/", true},
        {"a.example, b.example", "https://b.example/v4/", true},
        {"a.example b.example", "https://b.example/v4/", true},
        {"[fe80::*]", "https://[fe80::1]/v4/", true},
        {"fe80::*", "https://[fe80::1]/v4/", true},
        {"*", "https://anything.example/", true},
        // This computer is always direct, unless the list says otherwise.
        {"", "http://localhost:8765/v4/", true},
        {"", "http://127.0.0.1:8765/v4/", true},
        {"", "http://127.9.9.9/v4/", true},
        {"", "http://[::1]:8765/v4/", true},
        {"", "https://127.0.0.1.example.org/v4/", false},
        {"", "https://localhost.example.org/v4/", false},
        {"<-loopback>", "http://127.0.0.1:8765/v4/", false},
        {"<-loopback>;<local>", "http://localhost:8765/v4/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.bypass + "\" against " + c.url);
        EXPECT_EQ(bypasses(c.bypass, origin(c.url)), c.direct);
    }
}

TEST(Proxy, TheScriptDecidesBeforeTheFixedSettings) {
    const SystemProxyConfig fixed{false, "", "http=plain.example:1;https=fixed.example:3128", "*.intranet.test;<local>"};
    SystemProxyConfig scripted = fixed;
    scripted.auto_detect = true;
    const SystemProxyConfig nothing{};
    struct Case {
        const char* name;
        SystemProxyConfig config;
        std::optional<ScriptAnswer> script;
        std::string url, expected;
    };
    const std::vector<Case> cases = {
        {"fixed proxy", fixed, std::nullopt, "https://api.example.org/v4/", "http://fixed.example:3128"},
        {"fixed proxy, bypassed name", fixed, std::nullopt, "https://svc.intranet.test/v4/", ""},
        {"fixed proxy, local name", fixed, std::nullopt, "https://svc/v4/", ""},
        {"fixed proxy, this computer", fixed, std::nullopt, "http://127.0.0.1:8765/v4/", ""},
        {"the script's proxy", scripted, ScriptAnswer{"pac.example:8080;backup.example:8080", ""},
         "https://api.example.org/v4/", "http://pac.example:8080"},
        {"the script's proxy past the fixed bypass list", scripted, ScriptAnswer{"pac.example:8080", ""},
         "https://svc.intranet.test/v4/", "http://pac.example:8080"},
        {"the script says direct", scripted, ScriptAnswer{"", ""}, "https://api.example.org/v4/", ""},
        {"the script's own bypass list", scripted, ScriptAnswer{"pac.example:8080", "*.example.org"},
         "https://api.example.org/v4/", ""},
        {"no script could be had: the fixed proxy", scripted, std::nullopt, "https://api.example.org/v4/",
         "http://fixed.example:3128"},
        {"the script and this computer", scripted, ScriptAnswer{"pac.example:8080", ""}, "http://localhost:1/v4/", ""},
        {"nothing configured", nothing, std::nullopt, "https://api.example.org/v4/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system_proxy(origin(c.url), c.config, c.script), c.expected);
    }
    EXPECT_FALSE(fixed.uses_script());
    EXPECT_TRUE(scripted.uses_script());
    EXPECT_TRUE((SystemProxyConfig{false, "http://wpad.example/proxy.pac", "", ""}.uses_script()));
}

TEST(Proxy, TheEnvironmentWinsAsLibcurlReadsIt) {
    using Vars = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Vars vars;
        std::string url;
        bool environment;
    };
    const std::vector<Case> cases = {
        {"nothing set", {}, "https://api.example.org/v4/", false},
        {"https_proxy", {{"https_proxy", "http://p:1"}}, "https://api.example.org/v4/", true},
        {"HTTPS_PROXY", {{"HTTPS_PROXY", "http://p:1"}}, "https://api.example.org/v4/", true},
        {"all_proxy", {{"all_proxy", "http://p:1"}}, "https://api.example.org/v4/", true},
        {"ALL_PROXY", {{"ALL_PROXY", "http://p:1"}}, "https://api.example.org/v4/", true},
        {"http_proxy is not for https", {{"http_proxy", "http://p:1"}}, "https://api.example.org/v4/", false},
        {"http_proxy for http", {{"http_proxy", "http://p:1"}}, "http://127.0.0.1:1/v4/", true},
        {"HTTP_PROXY, which libcurl leaves alone", {{"HTTP_PROXY", "http://p:1"}}, "http://127.0.0.1:1/v4/", false},
        {"empty", {{"https_proxy", ""}, {"all_proxy", ""}}, "https://api.example.org/v4/", false},
        // no_proxy alone names no proxy: libcurl applies it past the system's proxy too.
        {"no_proxy alone", {{"no_proxy", "*"}}, "https://api.example.org/v4/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment = [&](const char* name) -> std::optional<std::string> {
            auto found = c.vars.find(name);
            if (found == c.vars.end()) return std::nullopt;
            return found->second;
        };
        int asked = 0;
        auto system = [&](const Origin&) {
            ++asked;
            return std::string("http://system.example:8080");
        };
        ProxyChoice choice = choose_proxy(origin(c.url), environment, system);
        EXPECT_EQ(environment_names_proxy(origin(c.url).scheme, environment), c.environment);
        if (c.environment) {
            EXPECT_EQ(choice, (ProxyChoice{ProxyChoice::From::environment, ""}));
            EXPECT_EQ(asked, 0) << "the system's settings (and a slow script) are not asked when the environment wins";
        } else {
            EXPECT_EQ(choice, (ProxyChoice{ProxyChoice::From::system, "http://system.example:8080"}));
            EXPECT_EQ(asked, 1);
        }
    }
}
