// `ASSERT_TRUE(Succeeded(call()))`: a failed Result reports its message instead of just "false".
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Result.h"

namespace testing_support {

template <class T>
testing::AssertionResult Succeeded(const engine::Result<T>& result) {
  if (result) return testing::AssertionSuccess();
  return testing::AssertionFailure() << result.error();
}

}  // namespace testing_support
