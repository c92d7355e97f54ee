#pragma once
// The korvelin::Error a call throws; fails the running test when it throws
// none.
#include <gtest/gtest.h>

#include "core/error.h"

namespace korvelin::test_support {

template <typename F>
Error error_of(F&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error";
  return Error(ErrorKind::unknown, "");
}

}  // namespace korvelin::test_support
