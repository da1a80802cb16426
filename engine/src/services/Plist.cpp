/*
 * Converts XML property list text into a tree of Value objects. Plist::parse checks the root and
 * hands its first child element to readNode, which calls readDict for dictionaries and itself for
 * array items. The first error stops the whole conversion: it fills the shared error string, and
 * the empty result passes up through each level, so no partial tree is returned.
 */
#include "engine/services/Plist.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <pugixml.hpp>

namespace engine {

namespace {

// Property lists nest only as deep as their data; this bound keeps hostile input from
// exhausting the stack.
constexpr int kMaxDepth = 256;

bool isBlank(const char* s) {
    for (; *s; ++s) {
        if (!std::strchr(" \t\r\n", *s)) return false;
    }
    return true;
}

// Declared ahead because readDict and readNode call each other.
std::optional<Value> readNode(const pugi::xml_node& node, int depth, std::string& error);

std::optional<Value> readDict(const pugi::xml_node& node, int depth, std::string& error) {
    ValueMap map;
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") != 0) {
            error = std::string("<") + child.name() + "> where a <key> was expected in <dict>";
            return std::nullopt;
        }
        std::string key = child.text().get();
        auto valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
        if (!valueNode) {
            error = "key \"" + key + "\" has no value";
            return std::nullopt;
        }
        auto value = readNode(valueNode, depth + 1, error);
        if (!value) return std::nullopt;
        // When a key occurs twice, the later value replaces the earlier one.
        map.insert_or_assign(std::move(key), std::move(*value));
        // Moves on to the value, so the loop's own step lands on what follows it. In key, value,
        // key, value the loop body therefore runs twice, once per key.
        child = valueNode;
    }
    return Value(std::move(map));
}

std::optional<Value> readNode(const pugi::xml_node& node, int depth, std::string& error) {
    // The top element has depth 0, so 257 nested levels pass and the next one is refused.
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return std::nullopt;
    }
    const char* name = node.name();
    if (!std::strcmp(name, "dict")) return readDict(node, depth, error);
    if (!std::strcmp(name, "array")) {
        ValueVector items;
        for (auto child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            auto value = readNode(child, depth + 1, error);
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
        }
        return Value(std::move(items));
    }
    // Dates and data keep their text as written; base64 content is not decoded.
    if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data"))
        return Value(std::string(node.text().get()));
    if (!std::strcmp(name, "true")) return Value(true);
    if (!std::strcmp(name, "false")) return Value(false);
    if (!std::strcmp(name, "integer") || !std::strcmp(name, "real")) {
        const char* text = node.text().get();
        char* end = nullptr;
        // strtod leaves errno alone on success, so an old ERANGE would otherwise look like a
        // failure of this number.
        errno = 0;
        double number = std::strtod(text, &end);
        if (end == text || !isBlank(end) || errno == ERANGE) {
            error = std::string("<") + name + "> holds \"" + text + "\", not a number";
            return std::nullopt;
        }
        if (!std::strcmp(name, "integer")) {
            // The second conversion finds fractions and exponents: "12.5" passes strtod, but
            // strtoll stops at the dot and the text is refused.
            long long whole = std::strtoll(text, &end, 10);
            if (!isBlank(end)) {
                error = std::string("<integer> holds \"") + text + "\", not a whole number";
                return std::nullopt;
            }
            // An integer outside the range of int is kept as a double: 3000000000 is not refused
            // but becomes 3e9 through the return below.
            if (errno == 0 && whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
                return Value(static_cast<int>(whole));
        }
        return Value(number);
    }
    error = std::string("unknown element <") + name + ">";
    return std::nullopt;
}

} // namespace

std::optional<Value> Plist::parse(const std::string& xml, std::string* error) {
    std::string why;
    std::optional<Value> result;
    pugi::xml_document doc;
    auto parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        why = std::string("XML error at byte ") + std::to_string(parsed.offset) + ": " + parsed.description();
    } else if (auto root = doc.document_element(); std::strcmp(root.name(), "plist") != 0) {
        why = "the root element is not <plist>";
    } else {
        // Elements after the first one are ignored.
        auto top = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!top) why = "<plist> is empty";
        else result = readNode(top, 0, why);
    }
    // On success the caller's error string is left untouched.
    if (!result && error) *error = why;
    return result;
}

} // namespace engine
