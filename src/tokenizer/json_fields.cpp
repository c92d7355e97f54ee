/*
 * Reads single fields out of a parsed tokenizer definition and checks their JSON type before
 * converting, so a wrong type ends in a tokenizer error through fail() instead of a JSON library
 * exception. Strings are decoded to code points on the way out, which means that invalid UTF-8
 * raises the decoder's own error.
 */
#include "tokenizer/json_fields.h"

#include "core/error.h"
#include "text/utf8.h"

namespace korvelin::tokenizer::detail {

[[noreturn]] void fail(const std::string& message) {
  throw korvelin::Error(ErrorKind::tokenizer, message);
}

std::string json_type(const json& j) {
  if (!j.is_object())
    fail("a tokenizer component is not a JSON object");
  auto it = j.find("type");
  if (it == j.end() || !it->is_string())
    fail("a tokenizer component has no \"type\"");
  return it->get<std::string>();
}

bool get_bool(const json& j, const char* key, bool fallback, std::string_view component) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null())
    return fallback;
  // Only a missing or null field takes the fallback; a value of another type, such as 1 or "true",
  // is an error.
  if (!it->is_boolean()) {
    const std::string where = component.empty() ? "" : std::string(component) + ": ";
    fail(where + "\"" + key + "\" is not a boolean");
  }
  return it->get<bool>();
}

std::u32string get_string(const json& j, const char* key, std::string_view component) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) {
    fail(std::string(component) + ": \"" + key + "\" is missing or not a string");
  }
  return text::decode_utf8(it->get<std::string>());
}

std::int64_t get_id(const json& j, std::string_view what) {
  if (!j.is_number_integer())
    fail(std::string(what) + " is not an integer id");
  return j.get<std::int64_t>();
}

}  // namespace korvelin::tokenizer::detail
