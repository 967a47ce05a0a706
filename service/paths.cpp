#include "service/paths.hpp"

#include <curl/curl.h>

namespace scorvane {

std::string escape_piece(std::string_view text) {
    if (text.empty()) return {};
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) throw std::bad_alloc();
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

std::string build_path(std::initializer_list<PathPiece> pieces) { return build_path(std::vector(pieces)); }

std::string build_path(const std::vector<PathPiece>& pieces) {
    std::string path;
    for (const auto& piece : pieces) path += piece.from_data ? escape_piece(piece.text) : piece.text;
    return path;
}

}  // namespace scorvane
