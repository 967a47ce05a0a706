#include "demo/standin.hpp"

#include <fstream>
#include <sstream>

namespace standin {

namespace fs = std::filesystem;

namespace {

void answer_error(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    std::string body = "{\"message\":\"" + message + "\",\"errorCode\":" + std::to_string(status) + "}";
    res.set_content(body, "application/json");
}

bool read_file(const fs::path& file, std::string& content) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    content = out.str();
    return true;
}

}  // namespace

std::optional<fs::path> data_file(const fs::path& data, const std::string& path, const std::string& query) {
    std::string name = path;
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (!query.empty()) name += "/" + query;
    if (name.empty()) return std::nullopt;
    name += ".json";
    // Every piece must be a plain name: no "..", no ".", no empty piece, no
    // back slash or NUL, and no absolute path.
    if (name.front() == '/') return std::nullopt;
    std::stringstream pieces(name);
    std::string piece;
    while (std::getline(pieces, piece, '/'))
        if (piece.empty() || piece == "." || piece == ".." || piece.find('\\') != std::string::npos ||
            piece.find('\0') != std::string::npos)
            return std::nullopt;
    fs::path file = data / fs::path(name);
    std::error_code ec;
    fs::path root = fs::weakly_canonical(data, ec);
    fs::path full = fs::weakly_canonical(file, ec);
    if (ec) return std::nullopt;
    auto rel = full.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return full;
}

Server::Server(Options options) : options_(std::move(options)) {
    http_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
}

Server::~Server() { stop(); }

int Server::bind(int port) {
    port_ = port == 0 ? http_.bind_to_any_port("127.0.0.1") : (http_.bind_to_port("127.0.0.1", port) ? port : -1);
    return port_;
}

void Server::run() { http_.listen_after_bind(); }

void Server::start() {
    thread_ = std::thread([this] { run(); });
    // The socket is bound already, so requests queue up until the loop runs;
    // waiting for it still keeps stop() from racing the start.
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::stop() {
    http_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string Server::base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + options_.prefix; }

std::string Server::last_token() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_token_;
}

bool Server::over_limit() {
    if (options_.requests_per_minute <= 0) return false;
    auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    while (!recent_.empty() && now - recent_.front() > std::chrono::minutes(1)) recent_.pop_front();
    if (static_cast<int>(recent_.size()) >= options_.requests_per_minute) return true;
    recent_.push_back(now);
    return false;
}

void Server::serve(const httplib::Request& req, httplib::Response& res) {
    ++count_;
    std::string token = req.get_header_value("X-Auth-Token");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        last_token_ = token;
    }
    if (token != options_.token) {
        answer_error(res, 403,
                     "The resource you are looking for is restricted and apparently not within your permissions. "
                     "Please check your subscription.");
        return;
    }
    if (over_limit()) {
        answer_error(res, 429, "You reached your request limit. Wait 60 seconds.");
        return;
    }
    const std::string& prefix = options_.prefix;
    if (req.path.compare(0, prefix.size(), prefix) != 0) {
        answer_error(res, 404, "The resource you are looking for does not exist.");
        return;
    }
    std::string query;
    auto mark = req.target.find('?');
    if (mark != std::string::npos) query = req.target.substr(mark + 1);
    auto file = data_file(options_.data, req.path.substr(prefix.size()), query);
    std::string content;
    if (!file) {
        answer_error(res, 400, "The resource you asked for is not a valid path.");
        return;
    }
    if (!read_file(*file, content)) {
        answer_error(res, 404, "The resource you are looking for does not exist.");
        return;
    }
    res.status = 200;
    res.set_content(content, "application/json");
}

}  // namespace standin
