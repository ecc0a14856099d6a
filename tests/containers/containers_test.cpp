#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "containers/index_queue.h"
#include "containers/pair_stack.h"

namespace {

using namespace containers;

TEST(PairStack, NewStackIsEmptyAndPopLeavesOutputsAlone) {
  PairStack s;
  StackCreate(s);
  EXPECT_EQ(StackIsEmpty(s), 1);
  EXPECT_EQ(s.capacity, kStackInitialPairs);
  std::int32_t value = 7;
  std::int32_t index = 8;
  EXPECT_EQ(StackPopPair(s, value, index), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(index, 8);
}

TEST(PairStack, GrowsTwoPairsAtATimeAndKeepsEveryPair) {
  PairStack s;
  StackCreate(s);
  for (std::int32_t i = 0; i < 11; ++i) {
    StackPushPair(s, i + 1, -i);
  }
  EXPECT_EQ(s.capacity, 12);
  StackPushPair(s, 12, -11);
  StackPushPair(s, 13, -12);
  EXPECT_EQ(s.capacity, 14);
  for (std::int32_t i = 12; i >= 0; --i) {
    std::int32_t value = 0;
    std::int32_t index = 0;
    ASSERT_EQ(StackPopPair(s, value, index), 1);
    EXPECT_EQ(value, i + 1);
    EXPECT_EQ(index, -i);
  }
  EXPECT_EQ(StackIsEmpty(s), 1);
  EXPECT_EQ(StackDestroy(s), 1);
  EXPECT_EQ(s.base, nullptr);
  EXPECT_EQ(s.capacity, 0);
}

TEST(PairStack, BehavesAsAVectorUnderRandomPushesAndPops) {
  std::mt19937 random(7);
  PairStack s;
  StackCreate(s);
  std::vector<VisitPair> oracle;
  for (int step = 0; step < 5000; ++step) {
    if (random() % 3 != 0) {
      const auto a = static_cast<std::int32_t>(random());
      const auto b = static_cast<std::int32_t>(random());
      StackPushPair(s, a, b);
      oracle.push_back({a, b});
    } else {
      std::int32_t a = 0;
      std::int32_t b = 0;
      ASSERT_EQ(StackPopPair(s, a, b), oracle.empty() ? 0 : 1);
      if (!oracle.empty()) {
        EXPECT_EQ(a, oracle.back().vertexValue);
        EXPECT_EQ(b, oracle.back().neighbourIndex);
        oracle.pop_back();
      }
    }
    ASSERT_EQ(StackIsEmpty(s), oracle.empty() ? 1 : 0);
  }
}

TEST(IndexQueue, TakesInOrderAndWorksAgainAfterRunningEmpty) {
  IndexQueue q;
  QueueCreate(q);
  std::int32_t index = 99;
  EXPECT_EQ(QueueIsEmpty(q), 1);
  EXPECT_EQ(QueueTake(q, index), 0);
  EXPECT_EQ(index, 99);
  for (int round = 0; round < 2; ++round) {
    for (std::int32_t i = 0; i < 3; ++i) {
      QueueAppend(q, i);
    }
    for (std::int32_t i = 0; i < 3; ++i) {
      ASSERT_EQ(QueueTake(q, index), 1);
      EXPECT_EQ(index, i);
    }
    EXPECT_EQ(QueueIsEmpty(q), 1);
    EXPECT_EQ(q.rear, q.front);
  }
}

TEST(IndexQueue, BehavesAsADequeUnderRandomAppendsAndTakes) {
  std::mt19937 random(11);
  IndexQueue q;
  QueueCreate(q);
  std::deque<std::int32_t> oracle;
  for (int step = 0; step < 5000; ++step) {
    if (random() % 2 == 0) {
      const auto value = static_cast<std::int32_t>(random() % 20);
      QueueAppend(q, value);
      oracle.push_back(value);
    } else {
      std::int32_t value = -5;
      ASSERT_EQ(QueueTake(q, value), oracle.empty() ? 0 : 1);
      if (!oracle.empty()) {
        EXPECT_EQ(value, oracle.front());
        oracle.pop_front();
      }
    }
    ASSERT_EQ(QueueIsEmpty(q), oracle.empty() ? 1 : 0);
  }
}

}  // namespace
