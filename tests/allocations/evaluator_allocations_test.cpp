// Heap allocations counted through a replaced global operator new, which is why these tests have
// a binary of their own: the evaluator allocates nothing once its buffers exist. The sanitizer
// build keeps its own allocator, so the count is taken in the normal build only.
#include <cstdlib>
#include <new>

#include "vm/vm_fixture.h"

// gcc names the sanitizer build with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define VT_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_SANITIZED_ALLOCATOR 1
#endif
#endif

#ifndef VT_SANITIZED_ALLOCATOR
namespace vt::test {
thread_local long g_allocations = 0;
}

// The replacement pairs malloc with free on purpose; gcc cannot see the pairing across them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  ++vt::test::g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace vt::test {
namespace {

class EvaluatorAllocations : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    g.Int(1000, 5);
    g.Int(1001, 0, {10});
    g.Real(1002, 2.5);
    g.Str(1003, "abc");
    Start();
  }
};

TEST_F(EvaluatorAllocations, NoAllocationAfterWarmUp) {
  Code c = At(1001, {I(3)}) + H(1000) + Op('*') + Op('s') + S("x") + H(1003) + Op('+') +
           Op('+') + H(1003) + Op('=') + S("12") + Op('i') + Op('+');
  char buf[kTextBufferSize];
  EvaluateText(e, buf, c.data(), uint32_t(c.size()));
  ASSERT_TRUE(e.errors.history.empty());
  long before = g_allocations;
  for (int k = 0; k < 100; ++k) {
    EvaluateText(e, buf, c.data(), uint32_t(c.size()));
    EvaluateReal(e, c.data(), uint32_t(c.size()));
  }
  EXPECT_EQ(g_allocations, before);
}

}  // namespace
}  // namespace vt::test
#endif
