#include "service/json.hpp"
#include "format/words.hpp"

namespace scorvane {

namespace {
const Json null_value;
const Json empty_list = Json::array();
}  // namespace

const Json& member(const Json& value, const std::string& key) {
    if (!value.is_object()) return null_value;
    auto it = value.find(key);
    return it == value.end() ? null_value : *it;
}

bool has(const Json& value, const std::string& key) { return value.is_object() && value.contains(key); }

const Json& items(const Json& value, const std::string& key) {
    const Json& list = member(value, key);
    return list.is_array() ? list : empty_list;
}

std::string text_form(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::null:
        case Json::value_t::discarded:
            return tr("None");
        default:
            return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string first_piece(const std::string& row) { return row.substr(0, row.find(':')); }

}  // namespace scorvane
