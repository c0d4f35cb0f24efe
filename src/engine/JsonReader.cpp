/*
 * Turns JSON text into a RapidJSON tree and converts between that tree and nlohmann values.
 * read_json_document loads the bytes and hands them to parse_json_text, which moves them into a
 * JsonDocument and parses them there, so strings in the tree point into the document's own buffer.
 * During the parse BoundedHandler sits between the reader and the rapidjson::Document: it forwards
 * each event, tracks the path and can stop the parse. What it finds travels back through
 * BoundedParse, and parse_json_text turns it into a LoadError once the parse has ended.
 */
#include "engine/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kedai {

std::size_t JsonView::size() const {
    if (is_array()) return v_->Size();
    if (is_object()) return v_->MemberCount();
    return 0;
}

// The key is referenced, not copied, for the lookup alone. With a repeated member the first one is
// found.
JsonView JsonView::operator[](std::string_view key) const {
    if (!is_object()) return JsonView();
    const rapidjson::Value k(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    auto it = v_->FindMember(k);
    return it == v_->MemberEnd() ? JsonView() : JsonView(&it->value);
}

std::string JsonView::dump() const {
    if (!v_) return "null";
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v_->Accept(w);
    return std::string(buf.GetString(), buf.GetSize());
}

// The integer test has to come before the number test, because is_number holds for integers too. A
// view that does not exist counts as null.
std::string json_kind(JsonView j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

bool has_control_char(std::string_view s) {
    // The bytes are read as unsigned: where char is signed, the bytes of a multi-byte UTF-8
    // character would be negative and pass for values below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

namespace {

std::string line_col(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Forwards parse events to the document while keeping the path of open containers, and
// stops the parse at the first one that opens beyond the depth bound.
struct BoundedHandler {
    struct Level {
        bool array;
        std::size_t count = 0;  // elements seen (arrays)
        // A view into the text being parsed in place, so it stays valid without a copy while the
        // buffer lives.
        std::string_view key;   // last member name (objects)
    };
    rapidjson::Document& doc;
    std::vector<Level> levels;
    std::string too_deep_at;           // the path, once the bound was hit
    const char* too_big_at = nullptr;  // a number beyond a double, where it starts

    // Runs before a value is forwarded, and before a new container is pushed, so it counts in the
    // parent array. The index of the current element is therefore count - 1. Objects need no
    // count, since Key has already recorded the position.
    void element() {
        if (!levels.empty() && levels.back().array) ++levels.back().count;
    }
    // Long paths keep their first and last steps: the depth error names where it began.
    std::string path() const {
        std::vector<std::string> steps;
        // The last level is left out: it is the container just opened, and the steps leading to it
        // belong to its parents. An array at its second element, holding an object at key "a",
        // gives "$[1].a" for what opens there.
        for (std::size_t i = 0; i + 1 < levels.size(); ++i)
            steps.push_back(levels[i].array ? "[" + std::to_string(levels[i].count - 1) + "]" : "." + std::string(levels[i].key));
        std::string p = "$";
        constexpr std::size_t kKeep = 8;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps.size() > 2 * kKeep && i == kKeep) {
                p += "{" + std::to_string(steps.size() - 2 * kKeep) + " more levels}";
                // Jumps to the first of the last eight steps, which the line below the branch then
                // adds in this same turn. With 256 steps the path shows steps 0 to 7, "{240 more
                // levels}", then steps 248 to 255.
                i = steps.size() - kKeep;
            }
            p += steps[i];
        }
        return p;
    }
    bool open(bool array) {
        element();
        levels.push_back({array, 0, {}});
        // The level is pushed before the check so that path() can treat it as the last one. 256
        // open containers pass and the 257th stops the parse; the document never receives its
        // start event.
        if (levels.size() > static_cast<std::size_t>(kMaxJsonDepth)) {
            too_deep_at = path();
            return false;
        }
        return array ? doc.StartArray() : doc.StartObject();
    }

    bool Null() {
        element();
        return doc.Null();
    }
    bool Bool(bool b) {
        element();
        return doc.Bool(b);
    }
    bool Int(int i) {
        element();
        return doc.Int(i);
    }
    bool Uint(unsigned u) {
        element();
        return doc.Uint(u);
    }
    bool Int64(std::int64_t i) {
        element();
        return doc.Int64(i);
    }
    bool Uint64(std::uint64_t u) {
        element();
        return doc.Uint64(u);
    }
    bool Double(double d) {
        element();
        return doc.Double(d);
    }
    // Numbers arrive as text and are converted here, exactly (std::from_chars), not by
    // RapidJSON's own full-precision path, which has undefined steps for extreme exponents.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        element();
        const std::string_view t(s, n);
        // Text without a point or exponent is tried as an integer, signed when it starts with a
        // minus and unsigned otherwise. One that does not fit 64 bits, such as
        // 18446744073709551616, falls through and is stored as a double.
        if (t.find_first_of(".eE") == std::string_view::npos) {
            if (t.front() == '-') {
                std::int64_t v = 0;
                if (std::from_chars(s, s + n, v).ec == std::errc()) return doc.Int64(v);
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(s, s + n, v).ec == std::errc()) return doc.Uint64(v);
            }
        }
        double d = 0;
        const auto r = std::from_chars(s, s + n, d);
        if (r.ec == std::errc::result_out_of_range) {
            // On a range error from_chars leaves d untouched and does not say which end was
            // passed, so strtod decides: 1e400 gives infinity and is refused, 1e-400 gives 0 and
            // is kept. The copy supplies the terminating NUL that strtod needs, as the number in
            // the buffer is followed directly by the next text.
            d = std::strtod(std::string(t).c_str(), nullptr);  // 0 or a subnormal below the range
            if (std::isinf(d)) {
                too_big_at = s;
                return false;
            }
        }
        return doc.Double(d);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        element();
        return doc.String(s, n, copy);
    }
    bool StartObject() { return open(false); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) {
        // Kept until the next key of the same object, so path() can name the member whose value is
        // being read.
        levels.back().key = std::string_view(s, n);
        return doc.Key(s, n, copy);
    }
    bool EndObject(rapidjson::SizeType n) {
        levels.pop_back();
        return doc.EndObject(n);
    }
    bool StartArray() { return open(true); }
    bool EndArray(rapidjson::SizeType n) {
        levels.pop_back();
        return doc.EndArray(n);
    }
};

// The generator that Document::Populate calls. Populate takes the finished root only when the call
// returns true, and the fields stay readable afterwards for building the error.
struct BoundedParse {
    char* text;
    std::string too_deep_at;
    const char* too_big_at = nullptr;
    rapidjson::ParseResult result;
    bool operator()(rapidjson::Document& doc) {
        BoundedHandler h{doc, {}, {}};
        h.levels.reserve(32);
        rapidjson::InsituStringStream in(text);
        rapidjson::Reader reader;
        // The iterative flag keeps nesting off the call stack, numbers as strings sends each
        // number to RawNumber, and the encoding flag makes invalid UTF-8 a parse error.
        constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                   rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
        result = reader.Parse<flags>(in, h);
        too_deep_at = std::move(h.too_deep_at);
        too_big_at = h.too_big_at;
        return !result.IsError();
    }
};

}  // namespace

std::shared_ptr<const JsonDocument> parse_json_text(std::string text, const std::string& file) {
    // The in-place reader stops at a NUL: one inside the text would cut it short unseen.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        throw LoadError(file + ": invalid JSON at " + line_col(text, nul) + ": a NUL byte");
    auto d = std::make_shared<JsonDocument>();
    d->text_ = std::move(text);
    const std::string original = d->text_;  // for line and column: parsing rewrites strings in place
    // RapidJSON's UTF-8 check reads up to three bytes past a lead byte without looking for the
    // end: padding keeps those reads inside the buffer (a NUL is no continuation byte).
    d->text_.append(4, '\0');
    // The pointer is taken after the padding is added, because append may move the buffer.
    BoundedParse p{d->text_.data(), {}, nullptr, {}};
    d->doc_.Populate(p);
    // The handler's own findings are checked before the general result: stopping the parse also
    // sets an error there, which would hide the real cause. Decoding strings in place does not
    // shift later text, so the offset of the number also fits the original.
    if (p.too_big_at)
        throw LoadError(file + ": invalid JSON at " +
                        line_col(original, static_cast<std::size_t>(p.too_big_at - d->text_.data())) +
                        ": Number too big to be stored in double.");
    if (!p.too_deep_at.empty())
        throw LoadError(file + ": " + p.too_deep_at + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (p.result.IsError())
        throw LoadError(file + ": invalid JSON at " + line_col(original, p.result.Offset()) + ": " +
                        rapidjson::GetParseError_En(p.result.Code()));
    return d;
}

std::shared_ptr<const JsonDocument> read_json_document(const std::string& file) {
    std::error_code ec;
    // With an error code the check does not throw for a missing path; opening the file then
    // reports it.
    if (std::filesystem::is_directory(file, ec)) throw LoadError(file + ": cannot open the file (it is a folder)");
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw LoadError(file + ": cannot open the file");
    // The stream was opened at its end, so the position is the size.
    const std::streamoff size = in.tellg();
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(text.data(), size);
        // Trims the text to what was really read, in case the file gave fewer bytes than its size
        // promised.
        text.resize(static_cast<std::size_t>(in.gcount()));
    } else {  // not a regular file: read to the end
        // An empty file comes this way too: it yields an empty text, which parse_json_text refuses
        // as invalid JSON.
        in.clear();
        in.seekg(0);
        std::stringstream ss;
        ss << in.rdbuf();
        text = std::move(ss).str();
    }
    return parse_json_text(std::move(text), file);
}

nlohmann::json to_nlohmann(JsonView v) {
    if (v.is_null()) return nullptr;
    if (v.is_boolean()) return v.get_bool();
    // Holds just for values above the int64 maximum, so 5 becomes a signed integer.
    if (v.is_number_unsigned()) return v.get_uint64();
    if (v.is_number_integer()) return v.get_int64();
    if (v.is_number()) return v.get_double();
    if (v.is_string()) return std::string(v.str());
    if (v.is_array()) {
        nlohmann::json a = nlohmann::json::array();
        for (std::size_t i = 0; i < v.size(); ++i) a.push_back(to_nlohmann(v[i]));
        return a;
    }
    nlohmann::json o = nlohmann::json::object();
    // Assignment by key means the last of several equal members wins here, while a lookup in the
    // view finds the first.
    for (auto [k, e] : v.members()) o[std::string(k)] = to_nlohmann(e);
    return o;
}

// Strings and keys are copied into the allocator, so the result does not depend on j but must not
// outlive the allocator's memory. Kinds without a JSON counterpart, such as binary, become null.
void from_nlohmann(const nlohmann::json& j, rapidjson::Value& out, rapidjson::Document::AllocatorType& a) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: out.SetBool(j.get<bool>()); break;
        case nlohmann::json::value_t::number_integer: out.SetInt64(j.get<std::int64_t>()); break;
        case nlohmann::json::value_t::number_unsigned: out.SetUint64(j.get<std::uint64_t>()); break;
        case nlohmann::json::value_t::number_float: out.SetDouble(j.get<double>()); break;
        case nlohmann::json::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            out.SetString(s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
            break;
        }
        case nlohmann::json::value_t::array:
            out.SetArray();
            out.Reserve(static_cast<rapidjson::SizeType>(j.size()), a);
            for (const auto& e : j) {
                rapidjson::Value v;
                from_nlohmann(e, v, a);
                // PushBack moves v into the array and leaves it null; AddMember below does the
                // same with key and value.
                out.PushBack(v, a);
            }
            break;
        case nlohmann::json::value_t::object:
            out.SetObject();
            for (auto it = j.begin(); it != j.end(); ++it) {
                rapidjson::Value k(it.key().data(), static_cast<rapidjson::SizeType>(it.key().size()), a), v;
                from_nlohmann(it.value(), v, a);
                out.AddMember(k, v, a);
            }
            break;
        default: out.SetNull(); break;
    }
}

}  // namespace kedai
