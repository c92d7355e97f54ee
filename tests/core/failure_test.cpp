#include "core/failure.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace korvelin {
namespace {

// `inner` thrown, then each of `outer` (innermost first) wrapped around it.
template <typename Inner>
std::exception_ptr nested(const Inner& inner, std::initializer_list<Error> outer) {
  std::exception_ptr failure = std::make_exception_ptr(inner);
  for (const Error& level : outer) {
    try {
      try {
        std::rethrow_exception(failure);
      } catch (...) {
        std::throw_with_nested(level);
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
  return failure;
}

TEST(FailureChain, ListsEveryNestedLevelOutermostFirst) {
  const auto failure = nested(Error(ErrorKind::fz_generic, "cannot open x.pdf"),
                              {Error(ErrorKind::stage, "extract_pdf_text")});
  const std::vector<FailureLevel> chain = failure_chain(failure);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_TRUE(chain[0].is_stage());
  EXPECT_EQ(chain[0].message, "extract_pdf_text");
  EXPECT_EQ(chain[1].kind, "FzErrorGeneric");
  EXPECT_EQ(chain[1].message, "cannot open x.pdf");
}

// Failures that reach a command as the library threw them are named by the
// kind they are; a class of no known kind by its short class name.
TEST(FailureChain, NamesForeignFailuresByTheirKind) {
  const auto kind_of = [](std::exception_ptr failure) {
    return failure_chain(failure).back().kind;
  };
  EXPECT_EQ(kind_of(std::make_exception_ptr(42)), "UnknownError");
  EXPECT_EQ(failure_chain(std::make_exception_ptr(42)).back().message, "");
  EXPECT_EQ(kind_of(std::make_exception_ptr(std::bad_alloc())), "MemoryError");
  EXPECT_EQ(kind_of(std::make_exception_ptr(std::filesystem::filesystem_error(
                "x", std::make_error_code(std::errc::permission_denied)))),
            "OSError");
  try {
    const nlohmann::json parsed = nlohmann::json::parse(std::string("{"));
    ADD_FAILURE() << parsed;
  } catch (...) {
    EXPECT_EQ(kind_of(std::current_exception()), "JSONDecodeError");
  }
  try {
    const nlohmann::json member = nlohmann::json::object().at("x");
    ADD_FAILURE() << member;
  } catch (...) {
    EXPECT_EQ(kind_of(std::current_exception()), "KeyError");
  }
  EXPECT_EQ(kind_of(std::make_exception_ptr(std::length_error("long"))), "length_error");
}

// The box names the component whose failure it is, and says what was being
// done before what went wrong; steps stay out of it.
TEST(FailureSummary, TakesTheComponentsKindAndLeadsWithTheContexts) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    const char* kind;
    const char* message;
  };
  const Case cases[] = {
      {"plain", std::make_exception_ptr(Error(ErrorKind::os_error, "cannot open a")), "OSError",
       "cannot open a"},
      {"under a step", nested(Error(ErrorKind::ort, "bad model"), {Error(ErrorKind::stage, "s")}),
       "OrtException", "bad model"},
      // A context keeps the cause's kind.
      {"under a context",
       nested(Error(ErrorKind::utf8, "bad byte"),
              {Error(ErrorKind::context, "/m/config.json"), Error(ErrorKind::stage, "s")}),
       "Utf8Error", "/m/config.json: bad byte"},
      // A component that wraps another's failure names it as its own.
      {"under a component",
       nested(Error(ErrorKind::regex, "bad pattern"),
              {Error(ErrorKind::tokenizer, "/m/tokenizer.json"), Error(ErrorKind::stage, "s")}),
       "TokenizerError", "/m/tokenizer.json: bad pattern"},
      // The kind and the colon stand even without a message.
      {"no message", std::make_exception_ptr(Error(ErrorKind::os_error, "")), "OSError", ""},
      {"steps alone", std::make_exception_ptr(Error(ErrorKind::stage, "s")), "Stage", "s"},
  };
  for (const Case& c : cases) {
    const FailureSummary summary = summarize(failure_chain(c.failure));
    EXPECT_EQ(summary.kind, c.kind) << c.name;
    EXPECT_EQ(summary.message, c.message) << c.name;
  }
}

}  // namespace
}  // namespace korvelin
