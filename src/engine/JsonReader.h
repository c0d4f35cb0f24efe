#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <rapidjson/document.h>
#include <nlohmann/json.hpp>

namespace kedai {

// Reading the files a user hands us (scenes, game files, input scripts): one in-place,
// iterative parse into a pooled tree, and a read-only view of it. Nesting deeper than
// kMaxJsonDepth is a load error naming the file and the JSON path of the level that went
// too deep, so code walking a parsed tree may recurse: its depth is bounded here, never by
// the input. Numbers too large for a double are parse errors; NaN and infinities are not JSON.
inline constexpr int kMaxJsonDepth = 256;

// A load error names the file, the JSON path and what is wrong; nothing runs after one.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class JsonView {
public:
    JsonView() = default;
    explicit JsonView(const rapidjson::Value* v) : v_(v) {}

    bool exists() const { return v_ != nullptr; }
    bool is_null() const { return !v_ || v_->IsNull(); }
    bool is_boolean() const { return v_ && v_->IsBool(); }
    bool is_number() const { return v_ && v_->IsNumber(); }
    bool is_number_integer() const { return v_ && (v_->IsInt64() || v_->IsUint64()); }
    bool is_number_unsigned() const { return v_ && v_->IsUint64() && !v_->IsInt64(); }
    bool is_number_float() const { return v_ && v_->IsNumber() && !is_number_integer(); }
    bool is_string() const { return v_ && v_->IsString(); }
    bool is_array() const { return v_ && v_->IsArray(); }
    bool is_object() const { return v_ && v_->IsObject(); }

    // Elements of an array, members of an object, 0 otherwise.
    std::size_t size() const;
    JsonView operator[](std::size_t i) const { return JsonView(&(*v_)[static_cast<rapidjson::SizeType>(i)]); }
    // A missing member (or a lookup on a non-object) gives a view that does not exist.
    JsonView operator[](std::string_view key) const;
    bool contains(std::string_view key) const { return (*this)[key].exists(); }

    std::string_view str() const { return {v_->GetString(), v_->GetStringLength()}; }
    bool get_bool() const { return v_->GetBool(); }
    double get_double() const { return v_->GetDouble(); }
    std::int64_t get_int64() const { return v_->GetInt64(); }
    std::uint64_t get_uint64() const { return v_->GetUint64(); }
    template <class T> T get() const;

    // Object members in file order; nothing for other values.
    class Members members() const;

    std::string dump() const;  // compact JSON text
    const rapidjson::Value* raw() const { return v_; }

private:
    const rapidjson::Value* v_ = nullptr;
};

struct JsonMember {
    std::string_view key;
    JsonView value;
};

class JsonMemberIter {
public:
    explicit JsonMemberIter(rapidjson::Value::ConstMemberIterator it) : it_(it) {}
    JsonMember operator*() const { return {{it_->name.GetString(), it_->name.GetStringLength()}, JsonView(&it_->value)}; }
    JsonMemberIter& operator++() {
        ++it_;
        return *this;
    }
    bool operator!=(const JsonMemberIter& o) const { return it_ != o.it_; }

private:
    rapidjson::Value::ConstMemberIterator it_;
};

class Members {
public:
    explicit Members(const rapidjson::Value* v) : v_(v) {}
    JsonMemberIter begin() const { return JsonMemberIter(v_ ? v_->MemberBegin() : rapidjson::Value::ConstMemberIterator()); }
    JsonMemberIter end() const { return JsonMemberIter(v_ ? v_->MemberEnd() : rapidjson::Value::ConstMemberIterator()); }

private:
    const rapidjson::Value* v_;
};

inline Members JsonView::members() const { return Members(is_object() ? v_ : nullptr); }

template <> inline bool JsonView::get<bool>() const { return get_bool(); }
template <> inline double JsonView::get<double>() const { return get_double(); }
template <> inline float JsonView::get<float>() const { return static_cast<float>(get_double()); }
template <> inline std::string JsonView::get<std::string>() const { return std::string(str()); }
template <> inline std::int64_t JsonView::get<std::int64_t>() const { return get_int64(); }
template <> inline std::uint64_t JsonView::get<std::uint64_t>() const { return get_uint64(); }

// "a bool", "an integer", "a string", ... for messages.
std::string json_kind(JsonView j);
// Whether a text holds a control character (below 0x20 or DEL), so it cannot be a name.
bool has_control_char(std::string_view s);

// A parsed file. Strings point into its text, so it stays where it was made.
class JsonDocument {
public:
    JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    JsonView root() const { return JsonView(&doc_); }

private:
    friend std::shared_ptr<const JsonDocument> parse_json_text(std::string text, const std::string& file);
    std::string text_;
    rapidjson::Document doc_;
};

// Both throw LoadError: "FILE: invalid JSON at line L, column C: what", "FILE: PATH: nested
// deeper than ... levels", "FILE: cannot open the file".
std::shared_ptr<const JsonDocument> read_json_document(const std::string& file);
std::shared_ptr<const JsonDocument> parse_json_text(std::string text, const std::string& file);

// A copy as an nlohmann value (settings, traces); depth is bounded by the parse.
nlohmann::json to_nlohmann(JsonView v);
// The other way, into a document's allocator (clones).
void from_nlohmann(const nlohmann::json& j, rapidjson::Value& out, rapidjson::Document::AllocatorType& a);

}  // namespace kedai
