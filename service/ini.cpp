#include "service/ini.hpp"

#include <algorithm>

#include "service/text.hpp"

namespace scorvane {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// One line as the format reads it.
struct IniLine {
    enum class Kind { blank, comment, section, key, other } kind = Kind::blank;
    std::string key, value;  // of a key line
};

// `line` without its line ending and without a byte-order mark.
IniLine read_line(std::string_view line) {
    IniLine read;
    std::string bare = trimmed(line);
    if (bare.empty()) return read;
    if (bare.front() == '#' || bare.front() == ';') {
        read.kind = IniLine::Kind::comment;
        return read;
    }
    if (bare.front() == '[') {
        read.kind = IniLine::Kind::section;
        // The section's name, between the brackets.
        auto close = bare.find(']');
        const size_t length = close == std::string::npos ? std::string::npos : close - 1;
        read.key = trimmed(std::string_view(bare).substr(1, length));
        return read;
    }
    auto equals = bare.find('=');
    if (equals == std::string::npos) {
        read.kind = IniLine::Kind::other;
        return read;
    }
    read.kind = IniLine::Kind::key;
    read.key = trimmed(std::string_view(bare).substr(0, equals));
    read.value = trimmed(std::string_view(bare).substr(equals + 1));
    if (read.value.size() >= 2 && read.value.front() == '"' && read.value.back() == '"')
        read.value = read.value.substr(1, read.value.size() - 2);
    return read;
}

// The file's lines, each with its own line ending (a file written on
// Windows keeps its CRLF); the last one is given one when it lacks it.
std::vector<std::string> split_lines(const std::string& text, const std::string& newline) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    if (!lines.empty() && lines.back().back() != '\n') lines.back() += newline;
    return lines;
}

// A line without the byte-order mark that may open the file.
std::string_view content(std::string_view line, bool first) {
    if (first && line.starts_with(byte_order_mark)) line.remove_prefix(byte_order_mark.size());
    return line;
}

}  // namespace

std::optional<std::string> ini_value(std::string_view text, std::string_view key) {
    std::optional<std::string> found;
    bool first = true;
    for (const auto& line : split_lines(std::string(text), "\n")) {
        IniLine read = read_line(content(line, first));
        first = false;
        if (read.kind == IniLine::Kind::section) break;
        if (read.kind == IniLine::Kind::key && same_text(read.key, key)) found = read.value;
    }
    return found;
}

std::string rewrite_ini(const std::string& text, const std::vector<IniChange>& changes) {
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::vector<std::string> lines = split_lines(text, newline);

    std::vector<bool> done(changes.size(), false);
    std::vector<std::string> out;
    std::vector<IniLine::Kind> kinds;  // of each line of `out`
    size_t first_section = std::string::npos;  // where the keys outside any section end
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string_view body = content(line, i == 0);
        IniLine read = read_line(body);
        if (first_section == std::string::npos && read.kind == IniLine::Kind::section) first_section = out.size();
        if (first_section == std::string::npos && read.kind == IniLine::Kind::key) {
            auto change = std::find_if(changes.begin(), changes.end(),
                                       [&](const IniChange& c) { return same_text(c.key, read.key); });
            if (change != changes.end()) {
                size_t which = static_cast<size_t>(change - changes.begin());
                // Set where it stands; a second line of the same key would
                // override the first, so it goes.
                if (change->value && !done[which]) {
                    std::string mark(line.substr(0, line.size() - body.size()));
                    std::string indent(body.substr(0, body.find_first_not_of(" \t")));
                    out.push_back(mark + indent + read.key + " = " + *change->value + newline);
                    kinds.push_back(read.kind);
                } else if (i == 0 && line.size() != body.size()) {
                    out.push_back(std::string(byte_order_mark));  // the mark stays at the start
                    kinds.push_back(IniLine::Kind::blank);
                }
                done[which] = true;
                continue;
            }
        }
        out.push_back(line);
        kinds.push_back(read.kind);
    }
    std::vector<std::string> added;
    for (size_t i = 0; i < changes.size(); ++i)
        if (!done[i] && changes[i].value) added.push_back(changes[i].key + " = " + *changes[i].value + newline);
    if (first_section == std::string::npos) first_section = out.size();
    // New keys go after the last key line before the first section, not
    // after the blank lines and comments that lead into it.
    size_t at = first_section;
    while (at > 0 && (kinds[at - 1] == IniLine::Kind::blank || kinds[at - 1] == IniLine::Kind::comment)) --at;
    if (at == 0) at = first_section == out.size() ? out.size() : 0;
    // Never before the byte-order mark.
    if (at == 0 && !out.empty() && out.front().starts_with(byte_order_mark)) {
        std::string rest = out.front().substr(byte_order_mark.size());
        out.front() = std::string(byte_order_mark);
        out.insert(out.begin() + 1, rest);
        kinds.insert(kinds.begin() + 1, kinds.front());
        at = 1;
    }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());

    std::string result;
    for (const auto& line : out) result += line;
    return result;
}

std::vector<std::pair<std::string, std::string>> ini_section(std::string_view text, std::string_view name) {
    std::vector<std::pair<std::string, std::string>> keys;
    bool inside = false, first = true;
    for (const auto& line : split_lines(std::string(text), "\n")) {
        IniLine read = read_line(content(line, first));
        first = false;
        if (read.kind == IniLine::Kind::section) inside = same_text(read.key, name);
        if (inside && read.kind == IniLine::Kind::key) keys.emplace_back(read.key, read.value);
    }
    return keys;
}

std::string rewrite_ini_section(const std::string& text, std::string_view name,
                                const std::vector<std::pair<std::string, std::string>>& keys) {
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string new_keys;
    for (const auto& [key, value] : keys) new_keys += key + " = " + value + newline;

    const std::vector<std::string> lines = split_lines(text, newline);
    std::vector<std::string> out;
    bool inside = false, placed = false;
    size_t heading = std::string::npos;  // where the section's heading is in `out`
    for (size_t i = 0; i < lines.size(); ++i) {
        IniLine read = read_line(content(lines[i], i == 0));
        if (read.kind == IniLine::Kind::section) {
            inside = !placed && same_text(read.key, name);
            if (inside) heading = out.size();
        }
        if (inside && read.kind == IniLine::Kind::key) {
            if (!placed) out.push_back(new_keys);
            placed = true;
            continue;
        }
        out.push_back(lines[i]);
    }
    if (heading == std::string::npos && !keys.empty()) {
        // A blank line between the section and what goes before it.
        if (!out.empty() && trimmed(out.back()) != "") out.push_back(newline);
        out.push_back("[" + std::string(name) + "]" + newline);
        heading = out.size() - 1;
    }
    if (heading != std::string::npos && !placed) {
        // Keys go right after the heading of a section that had none.
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(heading) + 1, new_keys);
    }
    if (keys.empty() && heading != std::string::npos) {
        // An empty section goes, unless a comment was left in it.
        size_t end = heading + 1;
        bool kept = false;
        for (; end < out.size(); ++end) {
            IniLine read = read_line(out[end]);
            if (read.kind == IniLine::Kind::section) break;
            if (read.kind != IniLine::Kind::blank) kept = true;
        }
        if (!kept) {
            const bool last = end == out.size();
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(heading),
                      out.begin() + static_cast<std::ptrdiff_t>(end));
            // The blank line that set a last section apart goes with it.
            if (last && !out.empty() && trimmed(out.back()).empty()) out.pop_back();
        }
    }
    std::string result;
    for (const auto& line : out) result += line;
    return result;
}

}  // namespace scorvane
