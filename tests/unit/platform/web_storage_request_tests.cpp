// The hand-over between the program thread, which waits for the browser's
// storage with a bound, and the page's thread, which answers: an answer in
// time is the result, a reading nobody claimed by the bound is given up and
// can no longer change the folder, and a reading claimed in time is waited
// for to its end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/platform/web/storage_request.h"
#include "tests/thread_of_its_own.h"

using namespace std::chrono_literals;

TEST(WebStorageRequest, AnAnswerWithinTheBoundIsTheResult)
{
    SKIP_WITHOUT_THREADS();
    for (const int32_t answer : {STORAGE_DONE, STORAGE_REFUSED}) {
        auto* request = new storage_request;
        std::thread page([request, answer] {
            std::this_thread::sleep_for(5ms);
            storage_request_answer(request, answer);
        });
        EXPECT_EQ(storage_request_wait(request, 60000), answer);
        page.join();
    }
}

TEST(WebStorageRequest, NothingClaimedByTheBoundIsGivenUpAndCanNoLongerBeClaimed)
{
    auto* request = new storage_request;
    EXPECT_EQ(storage_request_wait(request, 20), STORAGE_ABANDONED);
    EXPECT_FALSE(storage_request_claim(request)) << "a late reading must not change the folder";
    EXPECT_EQ(request->state.load(), STORAGE_ABANDONED);
    storage_request_answer(request, STORAGE_DONE);  // the page lets go last: freed here
}

TEST(WebStorageRequest, AReadingClaimedInTimeIsWaitedForPastTheBound)
{
    SKIP_WITHOUT_THREADS();
    auto* request = new storage_request;
    ASSERT_TRUE(storage_request_claim(request));
    std::atomic<bool> applied{false};
    std::thread page([request, &applied] {
        std::this_thread::sleep_for(100ms);
        applied.store(true);
        storage_request_answer(request, STORAGE_DONE);
    });
    EXPECT_EQ(storage_request_wait(request, 10), STORAGE_DONE);
    EXPECT_TRUE(applied.load()) << "the wait ended before the claimed reading was applied";
    page.join();
}
