// Libraries opened at run time: the first name that loads wins, a missing library or symbol is
// an answer with a reason and never a crash.
#include <gtest/gtest.h>

#include "platform/shared_library.h"

namespace vt {
namespace {

// A library every machine has that exports cos.
#ifdef _WIN32
const char kMathLibrary[] = "msvcrt.dll";
#else
const char kMathLibrary[] = "libm.so.6";
#endif

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndFindsItsSymbols) {
  std::string error;
  auto lib = OpenSharedLibrary({"libveltan-no-such-library.so.9", kMathLibrary}, error);
  ASSERT_NE(lib, nullptr) << error;
  auto cosine = reinterpret_cast<double (*)(double)>(lib->Symbol("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(lib->Symbol("veltan_no_such_symbol"), nullptr);
}

TEST(SharedLibrary, MissingLibrariesGiveTheReason) {
  std::string error;
  EXPECT_EQ(OpenSharedLibrary({"libveltan-no-such-library.so.9", "libveltan-nor-this.so.1"}, error), nullptr);
  EXPECT_NE(error.find("libveltan-no-such-library.so.9"), std::string::npos) << error;
  EXPECT_EQ(OpenSharedLibrary({}, error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vt
