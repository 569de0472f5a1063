/*
 * Converts property-list XML, from memory or from a file, into a tree of Value objects. Pugixml
 * builds the document, convertDocument picks the first element inside <plist> (or the root element
 * itself), and Converter recurses through it, writing each value into its place in the result. The
 * first failure ends the conversion: every level returns false and the error text carries the
 * position. readPlistFile parses its buffer in place and parses a fresh copy if that fails.
 */
#include "engine/plist.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

namespace {

// Bounds the recursion in Converter, and so the stack used by deeply nested input. The top value
// has depth 0, so depth 256 still passes and 257 fails.
constexpr int MAX_DEPTH = 256;

// Turns a byte offset into "line L, column C" (both from 1) for messages a person can follow.
std::string describeOffset(std::string_view xml, std::ptrdiff_t offset) {
    // Pugixml reports -1 when it has no offset for a node. Clamping at both ends keeps the loop
    // below inside xml.
    if (offset < 0) offset = 0;
    if (static_cast<std::size_t>(offset) > xml.size()) offset = static_cast<std::ptrdiff_t>(xml.size());
    int line = 1;
    int column = 1;
    for (std::ptrdiff_t i = 0; i < offset; ++i) {
        if (xml[static_cast<std::size_t>(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (offset " +
           std::to_string(offset) + ")";
}

// The text of node without a copy when it is one run of text (nearly always), else joined into `joined`.
std::string_view textView(const pugi::xml_node& node, std::string& joined) {
    // The view returned points into the document or into `joined`, so both must outlive its use.
    const pugi::xml_node only = node.first_child();
    if (!only) return {};
    if (!only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
        return only.value();
    joined.clear();
    for (pugi::xml_node child = only; child; child = child.next_sibling()) {
        // Several runs arise when something splits the text: "1<!-- x -->2" gives two runs, joined
        // as "12". Text inside child elements is not included.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) joined += child.value();
    }
    return joined;
}

// Returns an owned string, so the values and keys built from it can outlive the document.
std::string textOf(const pugi::xml_node& node) {
    // Nearly always one run of text: taken as it is.
    const pugi::xml_node only = node.first_child();
    if (!only) return std::string();
    if (!only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
        return std::string(only.value());
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

std::string_view trimmed(std::string_view text) {
    const char* spaces = " \t\r\n";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// Reads the whole of text, trimmed and with an optional leading '+', as a number; false when it is
// empty or anything is left over.
template <typename T>
bool parseWholeNumber(std::string_view text, T& out) {
    std::string_view digits = trimmed(text);
    // std::from_chars accepts neither leading spaces nor a '+', so both are stripped first: " +42
    // " is read as "42".
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    auto result = std::from_chars(digits.data(), end, out);
    // The pointer test rejects leftovers: "12px" stops at 'p', short of the end. A number too
    // large for T fails through ec.
    return !digits.empty() && result.ec == std::errc() && result.ptr == end;
}

// Converts one document and keeps the message of its failure. It holds only a view of the XML
// text, which must outlive it and is used just to work out positions.
class Converter {
  public:
    explicit Converter(std::string_view xml) : xml_(xml) {}

    // Dispatches on the element name. When it returns false, out may be partly filled and must be
    // discarded, as convertDocument does.
    bool convert(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > MAX_DEPTH)
            return fail(node, "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
        const std::string_view name = node.name();
        if (name == "string" || name == "date" || name == "data") {
            // Dates and data stay as their text, neither trimmed nor decoded.
            out = Value(textOf(node));
            return true;
        }
        if (name == "dict") return convertDict(node, out, depth);
        if (name == "array") return convertArray(node, out, depth);
        if (name == "integer") return convertInteger(node, out);
        if (name == "real") return convertReal(node, out);
        if (name == "true" || name == "false") {
            out = Value(name == "true");
            return true;
        }
        return fail(node, "unknown element <" + std::string(name) + ">");
    }

    // Returns false in every case, so callers can record the message and leave in one statement.
    bool fail(const pugi::xml_node& node, const std::string& what) {
        error_ = what + " at " + describeOffset(xml_, node.offset_debug());
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    bool convertDict(const pugi::xml_node& node, Value& out, int depth) {
        // Filled where it lies: each value is converted straight into its slot of the map.
        out = Value(ValueMap());
        ValueMap& map = out.asValueMap();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "key") {
                return fail(child, std::string("expected <key> in <dict>, found <") + child.name() + ">");
            }
            // The key is not trimmed, so spaces inside <key> are part of the name.
            std::string key = textOf(child);
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            // Tested before the key is moved into the map, because the message still quotes it.
            if (!valueNode) return fail(child, "key \"" + key + "\" has no value");
            // A key given twice keeps its later value.
            if (!convert(valueNode, map.try_emplace(std::move(key)).first->second, depth + 1)) return false;
            // Steps onto the value so that the loop's next_sibling moves past the whole pair.
            // Without this the value element would be taken for the next <key> and rejected.
            child = valueNode;
        }
        return true;
    }

    bool convertArray(const pugi::xml_node& node, Value& out, int depth) {
        out = Value(ValueVector());
        ValueVector& items = out.asValueVector();
        std::size_t count = 0;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            count += child.type() == pugi::node_element ? 1 : 0;
        // Only elements were counted, matching the loop below, so the vector does not reallocate
        // while it is filled.
        items.reserve(count);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // The reference from emplace_back stays valid during the nested call, since nothing is
            // appended to items until it returns.
            if (!convert(child, items.emplace_back(), depth + 1)) return false;
        }
        return true;
    }

    bool convertInteger(const pugi::xml_node& node, Value& out) {
        std::string joined;
        const std::string_view text = textView(node, joined);
        int64_t v = 0;
        // Only decimal digits within the int64_t range pass: "0x1F" stops at 'x' and fails, as
        // does "1.5".
        if (!parseWholeNumber(text, v)) return fail(node, "bad <integer> \"" + std::string(text) + "\"");
        out = Value(v);
        return true;
    }

    bool convertReal(const pugi::xml_node& node, Value& out) {
        std::string joined;
        const std::string_view text = textView(node, joined);
        double v = 0.0;
        // std::from_chars also reads "inf" and "nan", so those are turned away here.
        if (!parseWholeNumber(text, v) || !std::isfinite(v))
            return fail(node, "bad <real> \"" + std::string(text) + "\"");
        out = Value(v);
        return true;
    }

    std::string_view xml_;
    std::string error_;
};

}  // namespace

namespace {

// Turns a parsed document into the value of its <plist> (or its root element).
PlistResult convertDocument(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                            std::string_view xml) {
    PlistResult result;
    if (!parsed) {
        result.error = std::string("malformed XML: ") + parsed.description() + " at " +
                       describeOffset(xml, parsed.offset);
        return result;
    }
    pugi::xml_node top = document.document_element();
    if (!top) {
        result.error = "no root element";
        return result;
    }
    Converter converter(xml);
    pugi::xml_node valueNode = top;
    if (std::strcmp(top.name(), "plist") == 0) {
        // Cleared so that a <plist> without child elements is noticed below. Elements after the
        // first are ignored.
        valueNode = pugi::xml_node();
        for (pugi::xml_node child = top.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                valueNode = child;
                break;
            }
        }
        if (!valueNode) {
            // Called only to build the message with its position; the return value is not needed.
            converter.fail(top, "empty <plist>");
            result.error = converter.error();
            return result;
        }
    }
    // Converted into a local, so a failure halfway never leaves a partial tree in result.root.
    Value root;
    if (!converter.convert(valueNode, root, 0)) {
        result.error = converter.error();
        return result;
    }
    result.root = std::move(root);
    return result;
}

}  // namespace

PlistResult parsePlist(std::string_view xml) {
    pugi::xml_document document;
    // load_buffer works on its own copy, so xml stays unchanged and the offsets in messages still
    // match it.
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    return convertDocument(document, parsed, xml);
}

PlistResult readPlistFile(const std::string& filename) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(filename);
    PlistResult result;
    // Returns an error without reaching the logLine call below, because the missing file is
    // reported through logMissingOnce instead.
    if (path.empty()) {
        result.error = "file not found: " + filename;
        files.logMissingOnce("plist", filename);
        return result;
    }
    std::string xml = files.getStringFromFullPath(path);
    {
        // Parsed where it lies: pugixml's strings point into the file's bytes, nothing is copied twice.
        pugi::xml_document document;
        // The document points into xml, so xml is declared outside this block and must not be
        // changed or resized while the document lives.
        const pugi::xml_parse_result parsed =
            document.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
        result = convertDocument(document, parsed, xml);
    }
    // In-place parsing rewrites the bytes it reads; a message's line and column come from a clean copy.
    if (!result.ok()) result = parsePlist(files.getStringFromFullPath(path));
    // Tested again because the second parse replaced result; the outcome of that parse is the one
    // returned.
    if (!result.ok()) {
        result.error = filename + ": " + result.error;
        logLine("plist", result.error);
    }
    return result;
}

}  // namespace engine
