#pragma once
// Reading the fields of a tokenizer.json component. Every failure is a
// TokenizerError that names the component and the field, so that an
// unsupported or damaged file fails at load and says where.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korvelin::tokenizer::detail {

using json = nlohmann::json;

[[noreturn]] void fail(const std::string& message);

// The "type" of a component object.
std::string json_type(const json& j);

// A missing or null field is `fallback`.
bool get_bool(const json& j, const char* key, bool fallback, std::string_view component = {});
std::u32string get_string(const json& j, const char* key, std::string_view component);
std::int64_t get_id(const json& j, std::string_view what);

}  // namespace korvelin::tokenizer::detail
