/*
 * Turns the map of settings into text and back. formatPreferences writes the header, a comment
 * line, the settings and the end line. parsePreferences takes the text line by line: the first
 * line decides whether an end line is required, and parseSetting handles each setting through
 * readKey and readNumber. The parsing steps return their complaint as a string, empty for success.
 * The first complaint discards what was read so far, so a caller gets the whole map or none of it.
 */
#include "engine/services/PreferencesFormat.h"

#include <charconv>

namespace kn {

namespace {

constexpr std::string_view kHeader = "kinetra-preferences 2";
constexpr std::string_view kHeaderWithoutEnd = "kinetra-preferences 1";
constexpr std::string_view kEnd = "end";
constexpr char kHexDigits[] = "0123456789abcdef";

void appendQuoted(std::string& out, std::string_view key) {
    out += '"';
    for (char c : key) {
        // Unsigned, so that bytes from 0x80 up pass through as they are; as negative values they
        // would count as below 0x20 and index outside kHexDigits.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            // Always two digits, as readKey expects: a newline, byte 10, has high half 0 and low
            // half 10 and becomes \x0a.
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

template <class V>
void appendNumber(std::string& out, V value) {
    // Ample room: -2147483648 takes 11 characters and the shortest form of a float is not much
    // longer, so error needs no check.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);  // floats: shortest exact form
    out.append(buffer, end);
}

template <class V>
bool readNumber(std::string_view text, V& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12abc" stops at the a and is refused. 3000000000 as an int
    // fails with a range error instead of wrapping.
    return error == std::errc() && end == text.data() + text.size();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Capitals are accepted for hand-edited files; appendQuoted writes small letters.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Text from a damaged file, cut short so that a line of binary noise stays one readable message.
std::string excerpt(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    std::string shown;
    for (char c : text.substr(0, kLongest)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (text.size() > kLongest) shown += "...";
    return "'" + shown + "'";
}

// Reads the quoted key that starts at line[at], leaving at just past its closing quote.
// Returns what was wrong, or an empty string.
std::string readKey(std::string_view line, std::size_t& at, std::string& key) {
    if (at >= line.size() || line[at] != '"') return "the key is not in quotes";
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return {};
        }
        if (c != '\\') {
            key += c;
        } else if (at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) {
            // Moves onto the escaped character and takes it as it is; the loop's own step then
            // passes it, so an escaped quote does not end the key.
            key += line[++at];
        } else if (at + 3 < line.size() && line[at + 1] == 'x' && hexValue(line[at + 2]) >= 0 &&
                   hexValue(line[at + 3]) >= 0) {
            // For \x41 this is 4 * 16 + 1 = 65, the letter A. at stands on the backslash, so
            // adding 3 reaches the last digit and the loop steps past it.
            key += char(hexValue(line[at + 2]) * 16 + hexValue(line[at + 3]));
            at += 3;
        } else {
            return "bad escape in the key";
        }
    }
    return "the key has no closing quote";
}

// One setting line: type, quoted key, value. Returns what was wrong, or an empty string.
std::string parseSetting(std::string_view line, PreferenceValues& into) {
    std::size_t space = line.find(' ');
    std::string_view type = line.substr(0, space);
    if (type != "int" && type != "float") return "unknown type " + excerpt(type);
    // A line without a space needs no check of its own: for "int" alone, space is npos, at wraps
    // round to 0, and readKey finds an i where a quote should be.
    std::size_t at = space + 1;
    std::string key;
    if (std::string problem = readKey(line, at, key); !problem.empty()) return problem;
    // at is now just past the closing quote. Both a line that ends there and one that ends after
    // the space are refused, so text is never empty.
    if (at + 1 >= line.size() || line[at] != ' ') return "no value after the key";
    std::string_view text = line.substr(at + 1);

    PreferenceValue value;
    if (type == "int") {
        std::int32_t number;
        if (!readNumber(text, number)) return excerpt(text) + " is not a 32-bit integer";
        value = number;
    } else {
        float number;
        if (!readNumber(text, number)) return excerpt(text) + " is not a 32-bit float";
        value = number;
    }
    into.insert_or_assign(std::move(key), value);  // a key given twice: the later line wins, as in a hand edit
    return {};
}

}  // namespace

std::string formatPreferences(const PreferenceValues& values) {
    std::string out(kHeader);
    out += "\n# type \"key\" value, one setting a line\n";
    // The map is sorted by key, so equal settings give the same text whatever order they were set
    // in.
    for (const auto& [key, value] : values) {
        // The type word is needed because the number alone may not tell: int 3 and float 3 are
        // both written as 3.
        out += std::holds_alternative<std::int32_t>(value) ? "int " : "float ";
        appendQuoted(out, key);
        out += ' ';
        std::visit([&](auto number) { appendNumber(out, number); }, value);
        out += '\n';
    }
    out += kEnd;
    out += '\n';
    return out;
}

ParsedPreferences parsePreferences(std::string_view text) {
    ParsedPreferences parsed;
    if (text.empty()) {
        parsed.error = "the file is empty";
        return parsed;
    }
    int lineNumber = 0;
    bool needsEnd = false, ended = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // On a last line without a newline, end is npos and substr takes all that is left, so a
        // file whose final newline was trimmed still reads.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // saved by a Windows editor

        std::string problem;
        if (lineNumber == 1) {
            // Only the current header asks for an end line. Under the older one, "end" gets no
            // special treatment and is refused as an unknown type.
            needsEnd = line == kHeader;
            if (line != kHeader && line != kHeaderWithoutEnd) {
                problem = "not a preferences file (the first line is not '" + std::string(kHeader) + "')";
            }
        } else if (ended) {
            // Blank lines may follow the end line, but a comment or a further setting there is an
            // error.
            if (!line.empty()) problem = "text after the end line";
        } else if (needsEnd && line == kEnd) {
            ended = true;
        } else if (!line.empty() && line[0] != '#') {
            problem = parseSetting(line, parsed.values);
        }
        if (!problem.empty()) {
            // Settings from earlier lines are already in the map and must go, or the caller would
            // see half a file.
            parsed.values.clear();
            parsed.error = "line " + std::to_string(lineNumber) + ": " + problem;
            return parsed;
        }
    }
    if (needsEnd && !ended) {
        parsed.values.clear();
        parsed.error = "the file is cut short (no end line after line " + std::to_string(lineNumber) + ")";
    }
    return parsed;
}

}  // namespace kn
