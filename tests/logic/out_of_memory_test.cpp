// A failed allocation ends the game through the fatal-error path, as any other fatal error does.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"

#if defined(__SANITIZE_ADDRESS__)
#define QM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_TEST_ASAN 1
#endif
#endif

using namespace qir_tuln;

TEST(OutOfMemoryDeathTest, AFailedAllocationSaysSoAndExitsWithTheFatalStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* label;
        void (*run)();
        bool needs_own_allocator; // the sanitizer's allocator reports a failed allocation itself
    };
    const Case cases[] = {
        {"an allocation that fails",
         [] {
             std::set_new_handler(&out_of_memory);
             // Far beyond any address space, yet below the vector's own size limit.
             std::vector<std::uint8_t> huge(std::size_t{1} << 62);
             std::exit(static_cast<int>(huge.size() & 1)); // not reached
         },
         true},
        {"the handler on its own", [] { out_of_memory(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
#ifdef QM_TEST_ASAN
        if (c.needs_own_allocator) continue;
#endif
        EXPECT_EXIT(
            {
                setenv("TULN_HEADLESS", "1", 1); // no box to wait on
                c.run();
            },
            ::testing::ExitedWithCode(229), "Out of memory");
    }
}
