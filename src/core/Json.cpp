/*
 * Emits the lexer and parser code for three kinds of input, plus the serializer. Each
 * instantiation pairs with an extern template declaration in the header, so change both lists
 * together.
 */
#include "core/Json.h"

template class nlohmann::detail::lexer<nlohmann::json, kedai::json_detail::StringInput>;
template class nlohmann::detail::parser<nlohmann::json, kedai::json_detail::StringInput>;
template class nlohmann::detail::lexer<nlohmann::json, kedai::json_detail::CharsInput>;
template class nlohmann::detail::parser<nlohmann::json, kedai::json_detail::CharsInput>;
template class nlohmann::detail::lexer<nlohmann::json, kedai::json_detail::StreamInput>;
template class nlohmann::detail::parser<nlohmann::json, kedai::json_detail::StreamInput>;
template class nlohmann::detail::serializer<nlohmann::json>;
