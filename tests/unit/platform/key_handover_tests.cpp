// The X11 key hand-over between the threads that read the runtime's own
// connection and the window thread, run on real threads with a pause forced
// between a push's choice of a slot and its claim and between the claim and
// the key's release, where a read-then-store ring lets two pushes take one
// slot and one key is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/platform/window_backend.h"
#include "runtime/platform/x11/key_handover.h"

namespace {

void pause_at_claim()
{
    std::this_thread::sleep_for(std::chrono::microseconds(5));
}

// Keys left by an earlier test would come first.
void handover_empty()
{
    handed_key key;
    while (key_handover_pop(key)) {
    }
}

// A key that says who pushed it and which of its pushes it was.
handed_key key_of(uint32_t producer, uint32_t sequence)
{
    handed_key key;
    key.key = producer;
    key.code_point = sequence;
    key.window_key = WINDOW_KEY_NONE;
    key.down = sequence % 2 == 0;
    return key;
}

struct handover_case {
    const char* name;
    int producers;
    uint32_t keys_each;
    // The producers read and push under one lock, as the watch's drain
    // does: then the window thread must see one order, the order read.
    bool read_under_one_lock;
};

void PrintTo(const handover_case& c, std::ostream* out)
{
    *out << c.name;
}

struct handover_run {
    std::vector<handed_key> taken;  // in the order the window side took them
};

handover_run run_threads(const handover_case& c)
{
    handover_empty();
    key_handover_set_claim_pause(pause_at_claim);
    const uint32_t total = static_cast<uint32_t>(c.producers) * c.keys_each;
    // A lost key leaves a slot the window side waits at for ever, and then
    // the ring fills for good: both sides give up in the end.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::mutex read_lock;
    uint32_t read_count = 0;  // the "server's" order; guarded by read_lock
    std::vector<std::thread> producers;
    for (int p = 0; p < c.producers; ++p) {
        producers.emplace_back([&, p] {
            for (uint32_t i = 0; i < c.keys_each; ++i) {
                std::unique_lock<std::mutex> hold(read_lock, std::defer_lock);
                if (c.read_under_one_lock)
                    hold.lock();
                const handed_key key = key_of(static_cast<uint32_t>(p), c.read_under_one_lock ? read_count++ : i);
                // Refused only while every slot waits for the window side.
                while (!key_handover_push(key) && std::chrono::steady_clock::now() < give_up)
                    std::this_thread::yield();
            }
        });
    }
    handover_run run;
    while (run.taken.size() < total && std::chrono::steady_clock::now() < give_up) {
        handed_key key;
        if (key_handover_pop(key))
            run.taken.push_back(key);
        else
            std::this_thread::yield();
    }
    for (std::thread& producer : producers)
        producer.join();
    key_handover_set_claim_pause(nullptr);
    // Anything more would be a key taken twice or made up.
    handed_key extra;
    while (key_handover_pop(extra))
        run.taken.push_back(extra);
    return run;
}

class KeyHandoverThreads : public testing::TestWithParam<handover_case> {};

}  // namespace

TEST_P(KeyHandoverThreads, EveryKeyArrivesOnceInTheOrderPushed)
{
    const handover_case& c = GetParam();
    const handover_run run = run_threads(c);
    ASSERT_EQ(run.taken.size(), static_cast<size_t>(c.producers) * c.keys_each);
    std::vector<uint32_t> next(c.producers, 0);
    uint32_t next_read = 0;
    for (const handed_key& key : run.taken) {
        ASSERT_LT(key.key, static_cast<uint32_t>(c.producers));
        EXPECT_EQ(key.down, key.code_point % 2 == 0) << "a key's fields come from one push";
        if (c.read_under_one_lock) {
            ASSERT_EQ(key.code_point, next_read) << "keys reach the window side in the order they were read";
            ++next_read;
        } else {
            ASSERT_EQ(key.code_point, next[key.key]) << "producer " << key.key << "'s keys in its order";
            ++next[key.key];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Producers, KeyHandoverThreads,
    testing::Values(handover_case{"one_reader", 1, 3000, true},
                    handover_case{"three_threads_reading_in_turn", 3, 1000, true},
                    handover_case{"four_threads_at_once", 4, 800, false}),
    [](const testing::TestParamInfo<handover_case>& info) { return std::string(info.param.name); });

TEST(KeyHandover, AFullRingRefusesTheNextKeyAndKeepsTheOnesItHolds)
{
    handover_empty();
    for (uint32_t i = 0; i < KEY_HANDOVER_SLOTS; ++i)
        ASSERT_TRUE(key_handover_push(key_of(0, i))) << "slot " << i << " has room";
    EXPECT_FALSE(key_handover_push(key_of(0, 9999))) << "every slot waits for the window side";

    handed_key key;
    ASSERT_TRUE(key_handover_pop(key));
    EXPECT_EQ(key.code_point, 0u);
    EXPECT_TRUE(key_handover_push(key_of(1, KEY_HANDOVER_SLOTS))) << "a taken slot has room again";

    for (uint32_t i = 1; i <= KEY_HANDOVER_SLOTS; ++i) {
        ASSERT_TRUE(key_handover_pop(key));
        EXPECT_EQ(key.code_point, i);
        EXPECT_EQ(key.key, i == KEY_HANDOVER_SLOTS ? 1u : 0u);
        EXPECT_EQ(key.down, i % 2 == 0);
    }
    EXPECT_FALSE(key_handover_pop(key)) << "nothing waits; the refused key never arrives";
}

namespace {
// The push of the first producer stops after its claim until let go.
std::atomic<bool> first_claimed{false};
std::atomic<bool> first_let_go{false};
thread_local bool first_producer = false;
thread_local int pauses_seen = 0;

void hold_the_first_after_its_claim()
{
    if (!first_producer || ++pauses_seen != 2)
        return;
    first_claimed.store(true);
    first_claimed.notify_all();
    first_let_go.wait(false);
}
}  // namespace

TEST(KeyHandover, AClaimedSlotNotYetWrittenHoldsBackTheKeysAfterIt)
{
    handover_empty();
    first_claimed.store(false);
    first_let_go.store(false);
    key_handover_set_claim_pause(hold_the_first_after_its_claim);
    std::thread first([] {
        first_producer = true;
        EXPECT_TRUE(key_handover_push(key_of(1, 0)));
    });
    first_claimed.wait(false);
    // The second push claims the next slot and completes while the first
    // still writes its own.
    std::thread second([] { EXPECT_TRUE(key_handover_push(key_of(2, 1))); });
    second.join();

    handed_key key;
    EXPECT_FALSE(key_handover_pop(key)) << "the oldest claimed key is not written yet";
    first_let_go.store(true);
    first_let_go.notify_all();
    first.join();
    key_handover_set_claim_pause(nullptr);

    ASSERT_TRUE(key_handover_pop(key));
    EXPECT_EQ(key.key, 1u) << "the first claim is taken first";
    ASSERT_TRUE(key_handover_pop(key));
    EXPECT_EQ(key.key, 2u);
    EXPECT_FALSE(key_handover_pop(key));
}
