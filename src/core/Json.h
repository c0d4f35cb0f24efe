#pragma once
// nlohmann::json with its parsers and serializer compiled once, in Json.cpp: every other
// source that includes this header links to them instead of compiling its own copy (the DOM
// itself is left to each source: compiled whole, its unused parts cost more than they save). Include
// this rather than <nlohmann/json.hpp> where a source builds, reads, parses or dumps JSON.
#include <istream>
#include <string>

#include <nlohmann/json.hpp>

namespace kedai::json_detail {
namespace nd = nlohmann::detail;
using StringInput = nd::iterator_input_adapter<std::string::const_iterator>;
using CharsInput = nd::iterator_input_adapter<const char*>;  // string literals, std::string_view
using StreamInput = nd::input_stream_adapter;
}  // namespace kedai::json_detail

extern template class nlohmann::detail::lexer<nlohmann::json, kedai::json_detail::StringInput>;
extern template class nlohmann::detail::parser<nlohmann::json, kedai::json_detail::StringInput>;
extern template class nlohmann::detail::lexer<nlohmann::json, kedai::json_detail::CharsInput>;
extern template class nlohmann::detail::parser<nlohmann::json, kedai::json_detail::CharsInput>;
extern template class nlohmann::detail::lexer<nlohmann::json, kedai::json_detail::StreamInput>;
extern template class nlohmann::detail::parser<nlohmann::json, kedai::json_detail::StreamInput>;
extern template class nlohmann::detail::serializer<nlohmann::json>;
